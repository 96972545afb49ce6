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

struct HttpContext : PoolObject {
  NetConfigRecord* routes;
  // The archive's member once unzipped; the file as downloaded.
  ZipMember image;
  PoolPtr<uint8_t[]> file;
  size_t fileSize;
  TcpInstance tcp;
  EFI_HANDLE imageHandle;
  EFI_HANDLE protocolHandle;
  VersionIndex index;
  // "\Download.zip", or the member's name once one was unzipped and may be written to drives; empty: no copy.
  CHAR16 usbCopyName[kUsbCopyNameLength + 1];
};

// A dotted-decimal address; a malformed text leaves `address` as it was. Succeeds in every case.
EFI_STATUS EFIAPI StrToIp4(const CHAR16* text, EFI_IPv4_ADDRESS* address);

// The request, written into `out`; nothing when it would not fit or the host or path holds a byte outside 0x21-0x7E.
std::optional<std::string_view> BuildGetRequest(std::span<char> out, std::string_view host, std::string_view path);

// Reads one reply on the context's connection. Progress goes to Download_GetProgress while it runs.
EFI_STATUS HTTP_RecieveFile(HttpContext& context, PoolPtr<uint8_t[]>& body, size_t& size);

// Writes what was downloaded to the root of every USB drive, replacing a file of that name. Best effort.
EFI_STATUS CopyFileToUSB(HttpContext& context, bool unzipped);

// Unzips the downloaded file into the context's image, and chooses the name of the drive copy.
EFI_STATUS UnzipDownload(HttpContext& context);
