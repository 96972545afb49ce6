// The state of the update's HTTP client, behind KovaHttpProtocol and KovaDownloadProtocol.
#pragma once

#include "update/net/protocols.h"
#include "update/net/transport.h"
#include "update/net/version_index.h"
#include "update/net/zip_entry.h"

// A download or an image bigger than this is refused before anything is allocated for it.
inline constexpr size_t kDownloadLimit = 64 * 1024 * 1024;
inline constexpr size_t kRequestLimit = 1024;
inline constexpr size_t kUsbCopyNameLength = 15;

// Why the next request needs a new connection, as far as the last reply told.
enum class ConnectionEnd : uint8_t {
  None,
  ServerSaidClose,  // "Connection: close"
  Http10Reply,      // an HTTP/1.0 reply without keep-alive
  TransferFailed,   // a reply that was not read to its end
};

struct HttpContext : PoolObject {
  EFI_HANDLE device;
  NetConfigRecord* routes;
  // The archive's member once unzipped; the file as downloaded.
  ZipMember image;
  PoolPtr<uint8_t[]> file;
  size_t fileSize;
  TcpInstance tcp;
  ConnectionEnd connectionEnd;
  uint32_t repliesOnConnection;
  EFI_HANDLE imageHandle;
  EFI_HANDLE protocolHandle;
  VersionIndex index;
  // "\Download.zip", or the member's name once one was unzipped and may be written to drives; empty: no copy.
  CHAR16 usbCopyName[kUsbCopyNameLength + 1];
};

// Ends the context's TCP child and frees it, with what it downloaded, and clears the pointer. HTTPInit does this to
// the last context it made.
void ReleaseHttpContext(HttpContext*& context);

// A dotted-decimal address; a malformed text leaves `address` as it was. Succeeds in every case.
[[nodiscard]] EFI_STATUS EFIAPI StrToIp4(const CHAR16* text, EFI_IPv4_ADDRESS* address);

// The request, written into `out`; nothing when it would not fit or the host or path holds a byte outside 0x21-0x7E.
std::optional<std::string_view> BuildGetRequest(std::span<char> out, std::string_view host, std::string_view path);

// A request's reply ends with EFI_TIMEOUT once this little has come in the last kStallSeconds, besides the per-receive
// limit of the transport; a compressed body is inflated before it is handed on.
inline constexpr size_t kStallBytes = 2048;
inline constexpr uint32_t kStallSeconds = 60;

// The front end's stop: while it is set, a transfer ends at once with EFI_ABORTED and its connection is reset. It
// stays set until cleared.
void RequestDownloadStop(bool stop);

// Writes what was downloaded to the root of every USB drive, replacing a file of that name. Best effort.
[[nodiscard]] EFI_STATUS CopyFileToUSB(HttpContext& context, bool unzipped);

// Unzips the downloaded file into the context's image, and chooses the name of the drive copy.
[[nodiscard]] EFI_STATUS UnzipDownload(HttpContext& context);
