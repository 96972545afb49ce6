// The HTTP and download members of the update stack: one keep-alive connection to port 80 for the index and the
// image.
#include "update/net/http_client.h"

#include <utility>

#include "lib/status_codes.h"
#include "update/net/http_response.h"

namespace {

constexpr char16_t kDefaultCopyName[] = u"\\Download.zip";
constexpr EFI_STATUS kCommandFailed = ~EFI_STATUS{0};  // -1

HttpContext* gCurrentHttp;
char gRequest[kRequestLimit];

struct Progress {
  UINTN total;
  UINTN received;
} gProgress;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsVisible(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x21 && c <= 0x7E; });
}

EFI_STATUS EFIAPI DeviceHandle(KovaHttpProtocol*, UINTN* count, EFI_HANDLE** handles) {
  const EFI_STATUS status =
      gBS->LocateHandleBuffer(ByProtocol, &EFI_TCP4_PROTOCOL::kServiceBindingGuid, nullptr, count, handles);
  if (EFI_ERROR(status)) StatusCodeDebugPrint(u"Locate Tcp4 Service Binding Fail %r\n", status);
  return status;
}

void ReleaseHttpContext(HttpContext*& context) {
  HttpContext* const released = std::exchange(context, nullptr);
  if (!released) return;
  CloseTcpConnection(released->imageHandle, released->tcp);
  if (gCurrentHttp == released) gCurrentHttp = nullptr;
  delete released;
}

EFI_STATUS EFIAPI Init(KovaHttpProtocol* self, HttpContext** context, EFI_IPv4_ADDRESS station,
                       EFI_IPv4_ADDRESS subnetMask) {
  StatusCodeDebugPrint(u"HTTP Init Start\n");
  if (!context) return EFI_INVALID_PARAMETER;
  ReleaseHttpContext(gCurrentHttp);
  auto* created = new HttpContext;
  if (!created) {
    StatusCodeDebugPrint(u"Allocate memory fail\n");
    return EFI_OUT_OF_RESOURCES;
  }
  created->tcp.remotePort = kHttpPort;
  created->tcp.stationAddress = station;
  created->tcp.subnetMask = subnetMask;
  created->imageHandle = self->imageHandle;
  created->protocolHandle = self->protocolHandle;
  std::copy(std::begin(kDefaultCopyName), std::end(kDefaultCopyName), created->usbCopyName);
  *context = gCurrentHttp = created;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Connect(KovaHttpProtocol*, EFI_HANDLE device, NetConfigRecord* routes, HttpContext* context) {
  if (!device) return EFI_ABORTED;
  if (!context) return EFI_INVALID_PARAMETER;
  context->routes = routes;
  gNetDeviceHandle = device;
  TcpInstance& tcp = context->tcp;
  CloseTcpConnection(context->imageHandle, tcp);
  tcp.remoteAddress = gUpdateNet.serverAddress;
  EFI_STATUS status = CreateTcpInstance(context->imageHandle, tcp);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"Open Tcp4 Protocol Fail\n");
    return status;
  }
  status = InitializeInstanceData(tcp);
  if (!EFI_ERROR(status)) {
    status = ConfigureTcp4Instance(tcp);
    if (EFI_ERROR(status)) StatusCodeDebugPrint(u"Configure Instance Fail\n");
  }
  if (!EFI_ERROR(status) && routes) {
    status = AddRoutes(tcp.tcp, *routes);
    if (EFI_ERROR(status)) StatusCodeDebugPrint(u"HTTP add route table fail\n");
  }
  if (!EFI_ERROR(status)) status = TcpConnect(tcp);
  if (EFI_ERROR(status)) ReleaseTcpInstance(context->imageHandle, tcp);
  return status;
}

EFI_STATUS HttpGet(HttpContext& context, const char* host, const char* path) {
  if (!context.tcp.tcp || !host || !path) return kCommandFailed;
  const auto request = BuildGetRequest(gRequest, host, path);
  if (!request) {
    StatusCodeDebugPrint(u"GET Fail: request refused\n");
    return kCommandFailed;
  }
  if (EFI_ERROR(TcpTransmit(context.tcp, {reinterpret_cast<const uint8_t*>(request->data()), request->size()}))) {
    StatusCodeDebugPrint(u"GET Fail\n");
    return kCommandFailed;
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetIdx(KovaHttpProtocol*, HttpContext* context, const char* host, const char* path) {
  if (!context) return EFI_INVALID_PARAMETER;
  EFI_STATUS status = HttpGet(*context, host, path);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"HTTP_GET cmd fail\n");
    return status;
  }
  PoolPtr<uint8_t[]> text;
  size_t size = 0;
  status = HTTP_RecieveFile(*context, text, size);
  if (EFI_ERROR(status)) return status;
  return AnalyzeIdx({reinterpret_cast<const char*>(text.get()), size}, context->index);
}

// The child goes in every case, so that nothing of the connection can be sent later.
EFI_STATUS EFIAPI Disconnect(KovaHttpProtocol*, HttpContext* context) {
  if (!context || !context->tcp.tcp) return EFI_INVALID_PARAMETER;
  const EFI_STATUS status = CloseTcpConnection(context->imageHandle, context->tcp);
  if (EFI_ERROR(status)) StatusCodeDebugPrint(u"HTTP close fail %r\n", status);
  return status;
}

EFI_STATUS EFIAPI DownloadFile(KovaDownloadProtocol* self, const char* host, const char* path, uint8_t unzip,
                               uint8_t copyToUsb, uint8_t** image, UINTN* size) {
  HttpContext* context = self ? self->context : nullptr;
  if (!context || !path) return EFI_INVALID_PARAMETER;
  if (EFI_ERROR(HttpGet(*context, host, path))) {
    StatusCodeDebugPrint(u"HTTP_GET File cmd Fail\n");
    return kCommandFailed;
  }
  EFI_STATUS status = HTTP_RecieveFile(*context, context->file, context->fileSize);
  if (EFI_ERROR(status)) return status;
  if (!unzip) std::copy(std::begin(kDefaultCopyName), std::end(kDefaultCopyName), context->usbCopyName);
  if (unzip) {
    status = UnzipDownload(*context);
    if (EFI_ERROR(status)) {
      StatusCodeDebugPrint(u"File Unzip fail, Status = %r\n", status);
      return status;
    }
    if (image) *image = context->image.data.get();
    if (size) *size = context->image.size;
  }
  if (copyToUsb) CopyFileToUSB(*context, unzip);
  return status;
}

EFI_STATUS EFIAPI GetProgress(KovaDownloadProtocol*, UINTN* total, UINTN* received) {
  if (total) *total = gProgress.total;
  if (received) *received = gProgress.received;
  return EFI_SUCCESS;
}

KovaHttpProtocol gHttpProtocol{
    .DeviceHandle = DeviceHandle,
    .StrToIp4 = StrToIp4,
    .HTTPInit = Init,
    .HTTPConnect = Connect,
    .GET_Idx = GetIdx,
    .HTTP_Disconnect = Disconnect,
};

KovaDownloadProtocol gDownloadProtocol{
    .Download_File = DownloadFile,
    .Download_GetProgress = GetProgress,
};

}  // namespace

KovaHttpProtocol& HttpProtocolInstance() { return gHttpProtocol; }
KovaDownloadProtocol& DownloadProtocolInstance() { return gDownloadProtocol; }

EFI_STATUS EFIAPI StrToIp4(const CHAR16* text, EFI_IPv4_ADDRESS* address) {
  if (!text) return EFI_SUCCESS;
  char ascii[128] = {};
  for (size_t index = 0; index + 1 < sizeof(ascii) && text[index]; ++index)
    ascii[index] = static_cast<char>(text[index]);
  std::string_view rest(ascii);
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  EFI_IPv4_ADDRESS parsed{};
  for (int part = 0; part < 4; ++part) {
    if (rest.empty() || !IsDigit(rest.front())) return EFI_SUCCESS;
    unsigned value = 0;
    while (!rest.empty() && IsDigit(rest.front())) {
      value = value * 10 + static_cast<unsigned>(rest.front() - '0');
      if (value > UINT8_MAX) return EFI_SUCCESS;
      rest.remove_prefix(1);
    }
    parsed.Addr[part] = static_cast<uint8_t>(value);
    if (part < 3) {
      if (rest.size() < 2 || rest[0] != '.' || !IsDigit(rest[1])) return EFI_SUCCESS;
      rest.remove_prefix(1);
    }
  }
  if (!rest.empty() && !IsBlank(rest.front())) return EFI_SUCCESS;
  if (address) *address = parsed;
  return EFI_SUCCESS;
}

std::optional<std::string_view> BuildGetRequest(std::span<char> out, std::string_view host, std::string_view path) {
  if (host.empty() || path.empty() || !IsVisible(host) || !IsVisible(path)) return std::nullopt;
  const std::string_view pieces[] = {"GET ", path,
                                     " HTTP/1.1\r\nAccept: */*\r\nAccept-Encoding: gzip, deflate\r\nHost: ", host,
                                     "\r\nConnection: Keep-Alive\r\n\r\n"};
  size_t at = 0;
  for (const std::string_view piece : pieces) {
    if (piece.size() > out.size() - at) return std::nullopt;
    std::copy(piece.begin(), piece.end(), out.begin() + at);
    at += piece.size();
  }
  return std::string_view(out.data(), at);
}

EFI_STATUS HTTP_RecieveFile(HttpContext& context, PoolPtr<uint8_t[]>& body, size_t& size) {
  size = 0;
  body.reset();
  HttpResponseReader reader(kDownloadLimit);
  EFI_STATUS status = EFI_SUCCESS;
  while (reader.State() == HttpResponseReader::Progress::NeedMore) {
    ByteView segment;
    status = TcpReceive(context.tcp, segment);
    if (EFI_ERROR(status)) {
      StatusCodeDebugPrint(u"HTTP Receive Fail: %r\n", status);
      break;
    }
    reader.Feed(segment);
    gProgress = {static_cast<UINTN>(reader.Total()), reader.Received()};
  }
  gProgress = {};
  if (reader.State() == HttpResponseReader::Progress::Complete) {
    body = reader.TakeBody(size);
    return EFI_SUCCESS;
  }
  if (status == EFI_CONNECTION_FIN || status == EFI_TIMEOUT || status == EFI_NO_MEDIA) return status;
  return kCommandFailed;
}

EFI_STATUS UnzipDownload(HttpContext& context) {
  EFI_STATUS status = UnzipRom({context.file.get(), context.fileSize}, kDownloadLimit, context.image);
  if (EFI_ERROR(status)) return status;
  // The member's name becomes a file on the user's drives only when it is a plain capsule name; it is checked
  // before it is cut to the room there is.
  std::fill(std::begin(context.usbCopyName), std::end(context.usbCopyName), u'\0');
  if (IsPlainCapsuleName(context.image.name)) {
    std::copy_n(context.image.name, kUsbCopyNameLength, context.usbCopyName);
  }
  return EFI_SUCCESS;
}
