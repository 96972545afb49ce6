// The HTTP and download members of the update stack: the index and the image over one connection to port 80 while
// the server keeps it, and over a new one once the server has ended it.
#include "update/net/http_client.h"

#include <utility>

#include "lib/status_codes.h"
#include "platform/events.h"
#include "update/net/http_response.h"
#include "update/net/zlib_inflate.h"

namespace {

constexpr char16_t kDefaultCopyName[] = u"\\Download.zip";
constexpr EFI_STATUS kCommandFailed = ~EFI_STATUS{0};  // -1

HttpContext* gCurrentHttp;
char gRequest[kRequestLimit];
volatile bool gStopRequested;

struct Progress {
  UINTN total;
  UINTN received;
} gProgress;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsVisible(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x21 && c <= 0x7E; });
}

// Ends a reply that the user stopped, or that has stalled: fewer than kStallBytes in the last kStallSeconds. (A
// receive that waits kTcpIdleLimit for its first byte ends on its own.)
class TransferWatch final : public WaitCheck {
 public:
  TransferWatch() {
    LogIfFailed(clock_.CreateTimerEvent(TimerPeriodic, kTimerSecond, Tick, this), u"CreateTimerEvent");
  }

  void Count(size_t bytes) { received_ += bytes; }

  [[nodiscard]] EFI_STATUS Check() override {
    if (gStopRequested) return EFI_ABORTED;
    while (judged_ < seconds_) {
      const uint32_t second = ++judged_;
      receivedBy_[second % receivedBy_.size()] = received_;
      if (second < kStallSeconds) continue;
      const size_t lastMinute = received_ - receivedBy_[(second - kStallSeconds) % receivedBy_.size()];
      if (lastMinute >= kStallBytes) continue;
      StatusCodeDebugPrint(u"HTTP: %d bytes in the last %d s, the transfer has stalled\n", lastMinute, kStallSeconds);
      return EFI_TIMEOUT;
    }
    return EFI_SUCCESS;
  }

 private:
  static void EFIAPI Tick(EFI_EVENT, void* self) {
    auto& watch = *static_cast<TransferWatch*>(self);
    watch.seconds_ = watch.seconds_ + 1;
  }

  Event clock_;
  volatile uint32_t seconds_ = 0;
  uint32_t judged_ = 0;
  size_t received_ = 0;
  // What had come by the end of each of the last seconds, the first second's at 0.
  std::array<size_t, kStallSeconds + 1> receivedBy_{};
};

[[nodiscard]] EFI_STATUS EFIAPI HTTP_DeviceHandle(KovaHttpProtocol*, UINTN* count, EFI_HANDLE** handles) {
  const EFI_STATUS status =
      gBS->LocateHandleBuffer(ByProtocol, &EFI_TCP4_PROTOCOL::kServiceBindingGuid, nullptr, count, handles);
  if (EFI_ERROR(status)) StatusCodeDebugPrint(u"Locate Tcp4 Service Binding Fail %r\n", status);
  return status;
}

[[nodiscard]] EFI_STATUS EFIAPI HTTP_Init(KovaHttpProtocol* self, HttpContext** context, EFI_IPv4_ADDRESS station,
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

[[nodiscard]] EFI_STATUS OpenConnection(HttpContext& context, WaitCheck* check = nullptr) {
  TcpInstance& tcp = context.tcp;
  context.connectionEnd = ConnectionEnd::None;
  context.repliesOnConnection = 0;
  gNetDeviceHandle = context.device;
  EFI_STATUS status = CreateTcpInstance(context.imageHandle, tcp);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"Open Tcp4 Protocol Fail\n");
    return status;
  }
  status = InitializeInstanceData(tcp);
  if (!EFI_ERROR(status)) {
    status = ConfigureTcp4Instance(tcp);
    if (EFI_ERROR(status)) StatusCodeDebugPrint(u"Configure Instance Fail\n");
  }
  if (!EFI_ERROR(status) && context.routes) {
    status = HTTP_Route(tcp.tcp, *context.routes);
    if (EFI_ERROR(status)) StatusCodeDebugPrint(u"HTTP add route table fail\n");
  }
  if (!EFI_ERROR(status)) status = TcpConnect(tcp, check);
  if (EFI_ERROR(status)) ReleaseTcpInstance(context.imageHandle, tcp);
  return status;
}

// A transfer that the user stopped is reset, so that it ends at once; any other connection is closed tidily.
void CloseConnection(HttpContext& context, bool abort = false) {
  TcpInstance& tcp = context.tcp;
  if (!abort || !tcp.tcp || gNetLinkLost) {
    IgnoreStatus(CloseTcpConnection(context.imageHandle, tcp), "released on the way out: nothing is left to undo");
    return;
  }
  const EFI_STATUS status = TcpAbort(tcp);
  StatusCodeDebugPrint(u"TCP reset: %r\n", status);
  ReleaseTcpInstance(context.imageHandle, tcp);
}

[[nodiscard]] EFI_STATUS EFIAPI HTTP_Connect(KovaHttpProtocol*, EFI_HANDLE device, NetConfigRecord* routes,
                                             HttpContext* context) {
  if (!device) return EFI_ABORTED;
  if (!context) return EFI_INVALID_PARAMETER;
  context->device = device;
  context->routes = routes;
  IgnoreStatus(CloseTcpConnection(context->imageHandle, context->tcp),
               "released on the way out: nothing is left to undo");
  context->tcp.remoteAddress = gUpdateNet.serverAddress;
  return OpenConnection(*context);
}

// Why the connection cannot carry the next request, or nothing when it can.
const CHAR16* WhyNewConnection(HttpContext& context) {
  switch (context.connectionEnd) {
    case ConnectionEnd::ServerSaidClose: return u"the server said Connection: close";
    case ConnectionEnd::Http10Reply: return u"the server answered HTTP/1.0 without keep-alive";
    case ConnectionEnd::TransferFailed: return u"the last transfer failed";
    case ConnectionEnd::None: break;
  }
  if (!context.tcp.tcp) return u"the last one was closed";
  switch (TcpState(context.tcp)) {
    case Tcp4StateEstablished: return nullptr;
    case Tcp4StateClosed: return u"the server reset the connection";
    default: return u"the server closed the connection";
  }
}

[[nodiscard]] EFI_STATUS Reconnect(HttpContext& context, const CHAR16* why, WaitCheck* check) {
  StatusCodeDebugPrint(u"HTTP: a new connection, as %s\n", why);
  CloseConnection(context);
  return OpenConnection(context, check);
}

// The body as the server meant it: inflated when it came compressed, with what it states of itself checked.
[[nodiscard]] EFI_STATUS DecodeBody(ContentCoding coding, PoolPtr<uint8_t[]>& body, size_t& size) {
  if (coding == ContentCoding::Identity) return EFI_SUCCESS;
  const InflateFormat format = coding == ContentCoding::Gzip ? InflateFormat::Gzip : InflateFormat::Deflate;
  PoolPtr<uint8_t[]> inflated;
  size_t inflatedSize = 0;
  if (!InflateWhole({body.get(), size}, format, kDownloadLimit, inflated, inflatedSize)) {
    StatusCodeDebugPrint(u"HTTP: the compressed body of %d bytes does not inflate\n", size);
    body.reset();
    size = 0;
    return EFI_CRC_ERROR;
  }
  StatusCodeDebugPrint(u"HTTP: %d bytes inflated to %d\n", size, inflatedSize);
  body = std::move(inflated);
  size = inflatedSize;
  return EFI_SUCCESS;
}

// One reply on the open connection, the body as it came. `arrived` counts every byte that the server sent for it.
[[nodiscard]] EFI_STATUS ReadReply(HttpContext& context, TransferWatch& watch, HttpResponseReader& reader,
                                   size_t& arrived) {
  EFI_STATUS status = EFI_SUCCESS;
  while (reader.State() == HttpResponseReader::Progress::NeedMore) {
    // Also between receives, for a server that never keeps one waiting.
    status = watch.Check();
    ByteView segment;
    if (!EFI_ERROR(status)) status = TcpReceive(context.tcp, segment, &watch);
    if (EFI_ERROR(status)) {
      StatusCodeDebugPrint(u"HTTP Receive Fail: %r\n", status);
      break;
    }
    arrived += segment.size();
    watch.Count(segment.size());
    reader.Feed(segment);
    gProgress = {static_cast<UINTN>(reader.Total()), reader.Received()};
  }
  gProgress = {};
  if (reader.State() == HttpResponseReader::Progress::Complete) return EFI_SUCCESS;
  if (status == EFI_CONNECTION_FIN || status == EFI_TIMEOUT || status == EFI_ABORTED || status == EFI_NO_MEDIA) {
    return status;
  }
  return kCommandFailed;
}

// What the reply said of its connection, for the next request.
void KeepConnectionState(HttpContext& context, const HttpResponseReader& reader) {
  ++context.repliesOnConnection;
  switch (reader.Connection()) {
    case ConnectionAfterReply::Kept: break;
    case ConnectionAfterReply::ClosedByServer: context.connectionEnd = ConnectionEnd::ServerSaidClose; break;
    case ConnectionAfterReply::Http10: context.connectionEnd = ConnectionEnd::Http10Reply; break;
  }
}

// Sends the request and reads its reply, on the kept connection or on a new one. When the server ended a kept
// connection just as the request went out, so that nothing of the reply came, the request goes once more on a new
// one. Any failure closes the connection.
[[nodiscard]] EFI_STATUS Fetch(HttpContext& context, const char* host, const char* path, PoolPtr<uint8_t[]>& body,
                               size_t& size) {
  size = 0;
  body.reset();
  const auto request = host && path ? BuildGetRequest(gRequest, host, path) : std::nullopt;
  if (!request) {
    StatusCodeDebugPrint(u"GET Fail: request refused\n");
    return kCommandFailed;
  }
  // Whatever went out now would leave outside the session that carried the connection.
  if (gNetLinkLost) return EFI_NO_MEDIA;
  TransferWatch watch;
  const CHAR16* why = WhyNewConnection(context);
  for (int attempt = 0;; ++attempt) {
    if (why) {
      const EFI_STATUS status = Reconnect(context, why, &watch);
      if (EFI_ERROR(status)) return status;
    }
    const bool mayRepeat = attempt == 0 && context.repliesOnConnection > 0;
    HttpResponseReader reader(kDownloadLimit);
    size_t arrived = 0;
    const EFI_STATUS sent = HttpTransmit(context.tcp, ViewBytes(request->data(), request->size()));
    EFI_STATUS status = EFI_ERROR(sent) ? kCommandFailed : ReadReply(context, watch, reader, arrived);
    if (!EFI_ERROR(status)) {
      KeepConnectionState(context, reader);
      body = reader.TakeBody(size);
      return DecodeBody(reader.Coding(), body, size);
    }
    CloseConnection(context, status == EFI_ABORTED);
    context.connectionEnd = ConnectionEnd::TransferFailed;
    // A stall, a stop or a lost link is no sign that the server had ended the connection.
    const bool unanswered = arrived == 0 && status != EFI_TIMEOUT && status != EFI_ABORTED && status != EFI_NO_MEDIA;
    if (!mayRepeat || !unanswered) {
      if (EFI_ERROR(sent)) StatusCodeDebugPrint(u"GET Fail %r\n", sent);
      return status;
    }
    why = u"the server ended the kept connection before the reply";
  }
}

[[nodiscard]] EFI_STATUS EFIAPI GetIdx(KovaHttpProtocol*, HttpContext* context, const char* host, const char* path) {
  if (!context) return EFI_INVALID_PARAMETER;
  PoolPtr<uint8_t[]> text;
  size_t size = 0;
  const EFI_STATUS status = Fetch(*context, host, path, text, size);
  if (status == kCommandFailed) StatusCodeDebugPrint(u"HTTP_GET cmd fail\n");
  if (EFI_ERROR(status)) return status;
  return AnalyzeIdx({reinterpret_cast<const char*>(text.get()), size}, context->index);
}

// The child goes in every case, so that nothing of the connection can be sent later.
[[nodiscard]] EFI_STATUS EFIAPI Disconnect(KovaHttpProtocol*, HttpContext* context) {
  if (!context || !context->tcp.tcp) return EFI_INVALID_PARAMETER;
  const EFI_STATUS status = CloseTcpConnection(context->imageHandle, context->tcp);
  if (EFI_ERROR(status)) StatusCodeDebugPrint(u"HTTP close fail %r\n", status);
  return status;
}

[[nodiscard]] EFI_STATUS EFIAPI DownloadFile(KovaDownloadProtocol* self, const char* host, const char* path,
                                             uint8_t unzip, uint8_t copyToUsb, uint8_t** image, UINTN* size) {
  HttpContext* context = self ? self->context : nullptr;
  if (!context || !path) return EFI_INVALID_PARAMETER;
  EFI_STATUS status = Fetch(*context, host, path, context->file, context->fileSize);
  if (status == kCommandFailed) StatusCodeDebugPrint(u"HTTP_GET File cmd Fail\n");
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
  if (copyToUsb) LogIfFailed(CopyFileToUSB(*context, unzip), u"CopyFileToUSB");
  return status;
}

[[nodiscard]] EFI_STATUS EFIAPI GetProgress(KovaDownloadProtocol*, UINTN* total, UINTN* received) {
  if (total) *total = gProgress.total;
  if (received) *received = gProgress.received;
  return EFI_SUCCESS;
}

KovaHttpProtocol gHttpProtocol{
    .DeviceHandle = HTTP_DeviceHandle,
    .StrToIp4 = StrToIp4,
    .HTTPInit = HTTP_Init,
    .HTTPConnect = HTTP_Connect,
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

[[nodiscard]] EFI_STATUS EFIAPI StrToIp4(const CHAR16* text, EFI_IPv4_ADDRESS* address) {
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

void RequestDownloadStop(bool stop) { gStopRequested = stop; }

// Only the current context is alive: an older one went with the HTTPInit that made the next.
void ReleaseHttpContext(HttpContext*& context) {
  const bool current = context && context == gCurrentHttp;
  HttpContext* const released = std::exchange(context, nullptr);
  if (!current) return;
  gCurrentHttp = nullptr;
  LogIfFailed(CloseTcpConnection(released->imageHandle, released->tcp), u"Closing the HTTP connection");
  delete released;
}

[[nodiscard]] EFI_STATUS UnzipDownload(HttpContext& context) {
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
