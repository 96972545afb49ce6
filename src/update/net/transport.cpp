#include "update/net/transport.h"

#include "lib/status_codes.h"
#include "platform/pool.h"

namespace {

constexpr uint8_t kUdpTimeToLive = 64;
constexpr uint8_t kTcpTimeToLive = 128;
constexpr uint32_t kTcpBufferSize = 0xFFFF;

volatile uint8_t gTimedOut;

void EFIAPI SetFlag(EFI_EVENT, void* flag) { *static_cast<volatile uint8_t*>(flag) = 1; }
void EFIAPI TimeoutNotify(EFI_EVENT, void*) { gTimedOut = 1; }

[[nodiscard]] EFI_STATUS CreateFlagEvent(volatile uint8_t& flag, EFI_EVENT& event) {
  flag = 0;
  return gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, SetFlag, const_cast<uint8_t*>(&flag), &event);
}

void CloseEvent(EFI_EVENT& event) {
  if (event) IgnoreStatus(gBS->CloseEvent(event), "released on the way out: nothing is left to undo");
  event = nullptr;
}

// Polls until `done` is set, `limit` has passed or `check` ends the wait. The time-out flag starts clear for every
// wait.
template <class Poll>
[[nodiscard]] EFI_STATUS WaitFor(const volatile uint8_t& done, uint64_t limit, Poll poll, WaitCheck* check = nullptr) {
  EFI_EVENT timer = nullptr;
  gTimedOut = 0;
  EFI_STATUS status = gBS->CreateEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, TimeoutNotify, nullptr, &timer);
  if (!EFI_ERROR(status)) status = gBS->SetTimer(timer, TimerRelative, limit);
  if (EFI_ERROR(status)) {
    CloseEvent(timer);
    return status;
  }
  EFI_STATUS stopped = EFI_SUCCESS;
  while (!done && !gTimedOut && !gNetLinkLost && !EFI_ERROR(stopped)) {
    poll();
    if (check) stopped = check->Check();
  }
  IgnoreStatus(gBS->SetTimer(timer, TimerCancel, 0), "released on the way out: nothing is left to undo");
  CloseEvent(timer);
  if (done) return EFI_SUCCESS;
  if (gNetLinkLost) return EFI_NO_MEDIA;
  return EFI_ERROR(stopped) ? stopped : EFI_TIMEOUT;
}

template <class Binding>
[[nodiscard]] EFI_STATUS OpenChild(EFI_HANDLE image, const EFI_GUID& bindingGuid, const EFI_GUID& protocolGuid,
                                   EFI_SERVICE_BINDING_PROTOCOL*& binding, EFI_HANDLE& child, Binding*& protocol,
                                   const CHAR16* what) {
  EFI_STATUS status = gBS->HandleProtocol(gNetDeviceHandle, &bindingGuid, reinterpret_cast<void**>(&binding));
  if (EFI_ERROR(status) || !binding) {
    StatusCodeDebugPrint(u"Locate %s4 Binding Protocol Fail\n", what);
    return EFI_ERROR(status) ? status : EFI_NOT_FOUND;
  }
  child = nullptr;
  status = binding->CreateChild(binding, &child);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"Create %s Instance Fail\n", what);
    return status;
  }
  status = gBS->OpenProtocol(child, &protocolGuid, reinterpret_cast<void**>(&protocol), image, child,
                             EFI_OPEN_PROTOCOL_BY_DRIVER);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"Open %s Protocol Fail Status = %r\n", what, status);
    IgnoreStatus(binding->DestroyChild(binding, child), "released on the way out: nothing is left to undo");
    child = nullptr;
  }
  return status;
}

[[nodiscard]] EFI_STATUS CloseChild(EFI_HANDLE image, const EFI_GUID& protocolGuid,
                                    EFI_SERVICE_BINDING_PROTOCOL* binding, EFI_HANDLE& child, const CHAR16* what) {
  if (!child) return EFI_SUCCESS;
  EFI_STATUS status = gBS->CloseProtocol(child, &protocolGuid, image, child);
  if (EFI_ERROR(status)) StatusCodeDebugPrint(u"Close %s Protocol Fail Status = %r\n", what, status);
  const EFI_STATUS destroyed = binding->DestroyChild(binding, child);
  if (EFI_ERROR(destroyed)) StatusCodeDebugPrint(u"Destroy %s Instance Fail Status = %r\n", what, destroyed);
  KeepFirstError(status, destroyed);
  child = nullptr;
  return status;
}

template <class Protocol>
[[nodiscard]] EFI_STATUS AddRoutesTo(Protocol* protocol, const NetConfigRecord& routes, const CHAR16* what) {
  for (uint32_t index = 0; routes.routes && index < routes.routeCount; ++index) {
    const NetRouteEntry& route = routes.routes[index];
    if (route.gateway == EFI_IPv4_ADDRESS{}) continue;
    const EFI_STATUS status = protocol->Routes(protocol, false, &route.subnet, &route.mask, &route.gateway);
    if (EFI_ERROR(status)) {
      StatusCodeDebugPrint(u"%s Add Route Fail, Status = %r\n", what, status);
      return status;
    }
  }
  return EFI_SUCCESS;
}

}  // namespace

[[nodiscard]] EFI_STATUS DNS_Route(EFI_UDP4_PROTOCOL* udp, const NetConfigRecord& routes) {
  return AddRoutesTo(udp, routes, u"Udp");
}
[[nodiscard]] EFI_STATUS HTTP_Route(EFI_TCP4_PROTOCOL* tcp, const NetConfigRecord& routes) {
  return AddRoutesTo(tcp, routes, u"TCP");
}

// UDP

[[nodiscard]] EFI_STATUS CreateUdpInstance(EFI_HANDLE image, UdpInstance& record) {
  return OpenChild(image, EFI_UDP4_PROTOCOL::kServiceBindingGuid, EFI_UDP4_PROTOCOL::kGuid, record.binding,
                   record.child, record.udp, u"Udp");
}

[[nodiscard]] EFI_STATUS DestroyUdpInstance(EFI_HANDLE image, UdpInstance& record) {
  record.udp = nullptr;
  return CloseChild(image, EFI_UDP4_PROTOCOL::kGuid, record.binding, record.child, u"Udp");
}

[[nodiscard]] EFI_STATUS InitializeInstanceData(UdpInstance& record) {
  EFI_STATUS status = CreateFlagEvent(record.transmitDone, record.transmitToken.Event);
  if (!EFI_ERROR(status)) status = CreateFlagEvent(record.receiveDone, record.receiveToken.Event);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"InitializeInstanceData() error, close events\n");
    CloseEvent(record.transmitToken.Event);
    CloseEvent(record.receiveToken.Event);
    return status;
  }
  record.receiveToken.Status = EFI_NOT_READY;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ConfigureUdp4Instance(UdpInstance& record) {
  EFI_UDP4_CONFIG_DATA& config = record.config;
  config = {};
  config.AcceptBroadcast = true;
  config.AllowDuplicatePort = true;
  config.TimeToLive = kUdpTimeToLive;
  config.StationAddress = record.stationAddress;
  config.SubnetMask = record.subnetMask;
  config.RemoteAddress = record.remoteAddress;
  config.RemotePort = record.remotePort;
  record.session.SourceAddress = record.stationAddress;
  record.session.DestinationAddress = record.remoteAddress;
  record.session.DestinationPort = record.remotePort;
  const EFI_STATUS status = record.udp->Configure(record.udp, &config);
  if (EFI_ERROR(status)) StatusCodeDebugPrint(u"UDP Configure Fail %r\n", status);
  return status;
}

void ReleaseUdpInstance(EFI_HANDLE image, UdpInstance& record) {
  if (record.udp)
    IgnoreStatus(record.udp->Cancel(record.udp, nullptr), "released on the way out: nothing is left to undo");
  CloseEvent(record.transmitToken.Event);
  CloseEvent(record.receiveToken.Event);
  IgnoreStatus(DestroyUdpInstance(image, record), "released on the way out: nothing is left to undo");
}

[[nodiscard]] EFI_STATUS DNSTransmit(ByteView data, UdpInstance& record) {
  EFI_UDP4_TRANSMIT_DATA& transmit = record.transmitData;
  transmit = {};
  transmit.UdpSessionData = &record.session;
  transmit.DataLength = static_cast<uint32_t>(data.size());
  transmit.FragmentCount = 1;
  transmit.FragmentTable[0] = {static_cast<uint32_t>(data.size()), const_cast<uint8_t*>(data.data())};
  record.transmitToken.Packet.TxData = &transmit;
  record.transmitToken.Status = EFI_NOT_READY;
  record.transmitDone = 0;
  EFI_STATUS status = record.udp->Transmit(record.udp, &record.transmitToken);
  if (EFI_ERROR(status)) return status;
  status = WaitFor(record.transmitDone, kUdpWaitLimit, [&] {
    IgnoreStatus(record.udp->Poll(record.udp),
                 "polling gives the driver a chance to work; a failure shows in the wait");
  });
  if (EFI_ERROR(status)) {
    IgnoreStatus(record.udp->Cancel(record.udp, &record.transmitToken),
                 "released on the way out: nothing is left to undo");
    return status;
  }
  record.transmitDone = 0;
  return record.transmitToken.Status;
}

[[nodiscard]] EFI_STATUS UDPReceive(UdpInstance& record, MutableBytes out, size_t& size) {
  size = 0;
  record.receiveToken.Status = EFI_NOT_READY;
  record.receiveToken.Packet.RxData = nullptr;
  record.receiveDone = 0;
  EFI_STATUS status = record.udp->Receive(record.udp, &record.receiveToken);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"DNSReceive failed: %r\n", status);
    return status;
  }
  status = WaitFor(record.receiveDone, kUdpWaitLimit, [&] {
    IgnoreStatus(record.udp->Poll(record.udp),
                 "polling gives the driver a chance to work; a failure shows in the wait");
  });
  if (EFI_ERROR(status)) {
    IgnoreStatus(record.udp->Cancel(record.udp, &record.receiveToken),
                 "released on the way out: nothing is left to undo");
    return status;
  }
  record.receiveDone = 0;
  StatusCodeDebugPrint(u"UDP DEBUG: Rx Flag is set\n");
  EFI_UDP4_RECEIVE_DATA* received = record.receiveToken.Packet.RxData;
  if (EFI_ERROR(record.receiveToken.Status) || !received) return record.receiveToken.Status;
  StatusCodeDebugPrint(u"RxData size = %d\n", received->DataLength);
  const uint32_t fragments = std::min<uint32_t>(received->FragmentCount, 64);
  for (uint32_t index = 0; index < fragments && size < out.size(); ++index) {
    const EFI_NET_FRAGMENT& fragment = received->FragmentTable[index];
    const size_t piece = std::min<size_t>(fragment.FragmentLength, out.size() - size);
    std::copy_n(static_cast<const uint8_t*>(fragment.FragmentBuffer), piece, out.begin() + size);
    size += piece;
  }
  if (received->RecycleSignal)
    IgnoreStatus(gBS->SignalEvent(received->RecycleSignal), "a notice to whoever listens: nothing here waits for them");
  record.receiveToken.Packet.RxData = nullptr;
  return EFI_SUCCESS;
}

// TCP

[[nodiscard]] EFI_STATUS CreateTcpInstance(EFI_HANDLE image, TcpInstance& record) {
  return OpenChild(image, EFI_TCP4_PROTOCOL::kServiceBindingGuid, EFI_TCP4_PROTOCOL::kGuid, record.binding,
                   record.child, record.tcp, u"Tcp");
}

[[nodiscard]] EFI_STATUS DestroyTcpInstance(EFI_HANDLE image, TcpInstance& record) {
  record.tcp = nullptr;
  return CloseChild(image, EFI_TCP4_PROTOCOL::kGuid, record.binding, record.child, u"Tcp");
}

[[nodiscard]] EFI_STATUS InitializeInstanceData(TcpInstance& record) {
  EFI_STATUS status = CreateFlagEvent(record.connectDone, record.connectToken.Event);
  if (!EFI_ERROR(status)) status = CreateFlagEvent(record.transmitDone, record.transmitToken.CompletionToken.Event);
  if (!EFI_ERROR(status)) status = CreateFlagEvent(record.receiveDone, record.receiveToken.CompletionToken.Event);
  if (!EFI_ERROR(status)) status = CreateFlagEvent(record.closeDone, record.closeToken.CompletionToken.Event);
  if (!EFI_ERROR(status)) {
    record.receiveBuffer = static_cast<uint8_t*>(PoolAllocateZero(kTcpSegmentSize + 1));
    if (!record.receiveBuffer) status = EFI_OUT_OF_RESOURCES;
  }
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"InitializeInstanceData() error, close events\n");
    ReleaseTcpInstance(nullptr, record);
    return status;
  }
  record.transmitData.Push = true;
  record.transmitData.Urgent = false;
  record.receiveToken.Packet.RxData = &record.receiveData;
  record.receiveToken.CompletionToken.Status = EFI_NOT_READY;
  record.transmitToken.Packet.TxData = &record.transmitData;
  record.closeToken.AbortOnClose = false;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ConfigureTcp4Instance(TcpInstance& record) {
  record.option = {
      .ReceiveBufferSize = kTcpBufferSize,
      .SendBufferSize = kTcpBufferSize,
      .MaxSynBackLog = 5,
      .ConnectionTimeout = 15,
      .DataRetries = 12,
      .FinTimeout = 2,
      .TimeWaitTimeout = 1,
      .KeepAliveProbes = 6,
      .KeepAliveTime = 7200,
      .KeepAliveInterval = 30,
      .EnableNagle = true,
  };
  record.config = {};
  record.config.TimeToLive = kTcpTimeToLive;
  EFI_TCP4_ACCESS_POINT& point = record.config.AccessPoint;
  point.StationAddress = record.stationAddress;
  point.SubnetMask = record.subnetMask;
  point.RemoteAddress = record.remoteAddress;
  point.RemotePort = record.remotePort;
  point.ActiveFlag = true;
  record.config.ControlOption = &record.option;
  const EFI_STATUS status = record.tcp->Configure(record.tcp, &record.config);
  if (EFI_ERROR(status)) StatusCodeDebugPrint(u"TCP Configure Fail %r\n", status);
  return status;
}

void ReleaseTcpInstance(EFI_HANDLE image, TcpInstance& record) {
  if (record.tcp)
    IgnoreStatus(record.tcp->Cancel(record.tcp, nullptr), "released on the way out: nothing is left to undo");
  CloseEvent(record.connectToken.Event);
  CloseEvent(record.transmitToken.CompletionToken.Event);
  CloseEvent(record.receiveToken.CompletionToken.Event);
  CloseEvent(record.closeToken.CompletionToken.Event);
  IgnoreStatus(PoolFreeAndNull(&record.receiveBuffer),
               "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  if (image) IgnoreStatus(DestroyTcpInstance(image, record), "released on the way out: nothing is left to undo");
}

[[nodiscard]] EFI_STATUS TcpConnect(TcpInstance& record, WaitCheck* check) {
  record.connectDone = 0;
  record.connectToken.Status = EFI_NOT_READY;
  EFI_STATUS status = record.tcp->Connect(record.tcp, &record.connectToken);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"Connect to Server Fail\n");
    return status;
  }
  const auto poll = [&] {
    IgnoreStatus(record.tcp->Poll(record.tcp),
                 "polling gives the driver a chance to work; a failure shows in the wait");
  };
  status = WaitFor(record.connectDone, kTcpConnectLimit, poll, check);
  if (EFI_ERROR(status)) {
    IgnoreStatus(record.tcp->Cancel(record.tcp, &record.connectToken),
                 "released on the way out: nothing is left to undo");
    return status;
  }
  record.connectDone = 0;
  if (EFI_ERROR(record.connectToken.Status))
    StatusCodeDebugPrint(u"Connect to Flag Fail=%r\n", record.connectToken.Status);
  return record.connectToken.Status;
}

[[nodiscard]] EFI_STATUS HttpTransmit(TcpInstance& record, ByteView data) {
  EFI_TCP4_TRANSMIT_DATA& transmit = record.transmitData;
  transmit.DataLength = static_cast<uint32_t>(data.size());
  transmit.FragmentCount = 1;
  transmit.FragmentTable[0] = {static_cast<uint32_t>(data.size()), const_cast<uint8_t*>(data.data())};
  record.transmitToken.CompletionToken.Status = EFI_NOT_READY;
  record.transmitDone = 0;
  const EFI_STATUS status = record.tcp->Transmit(record.tcp, &record.transmitToken);
  if (EFI_ERROR(status)) return status;
  if (!record.transmitDone) return EFI_SUCCESS;
  record.transmitDone = 0;
  return record.transmitToken.CompletionToken.Status;
}

[[nodiscard]] EFI_STATUS TcpReceive(TcpInstance& record, ByteView& segment, WaitCheck* check) {
  segment = {};
  record.receiveData = {};
  record.receiveData.DataLength = kTcpSegmentSize;
  record.receiveData.FragmentCount = 1;
  record.receiveData.FragmentTable[0] = {static_cast<uint32_t>(kTcpSegmentSize), record.receiveBuffer};
  record.receiveToken.Packet.RxData = &record.receiveData;
  record.receiveToken.CompletionToken.Status = EFI_NOT_READY;
  record.receiveDone = 0;
  EFI_STATUS status = record.tcp->Receive(record.tcp, &record.receiveToken);
  if (EFI_ERROR(status)) return status;
  const auto poll = [&] {
    IgnoreStatus(record.tcp->Poll(record.tcp),
                 "polling gives the driver a chance to work; a failure shows in the wait");
  };
  status = WaitFor(record.receiveDone, kTcpIdleLimit, poll, check);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(gTimedOut ? u"HTTP server silent\n" : u"HTTP receive ended: %r\n", status);
    IgnoreStatus(record.tcp->Cancel(record.tcp, &record.receiveToken.CompletionToken),
                 "released on the way out: nothing is left to undo");
    return status;
  }
  record.receiveDone = 0;
  status = record.receiveToken.CompletionToken.Status;
  if (EFI_ERROR(status)) return status;
  segment = {record.receiveBuffer, std::min<size_t>(record.receiveData.DataLength, kTcpSegmentSize)};
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS TcpClose(TcpInstance& record) {
  record.closeDone = 0;
  record.closeToken.CompletionToken.Status = EFI_NOT_READY;
  EFI_STATUS status = record.tcp->Close(record.tcp, &record.closeToken);
  if (EFI_ERROR(status)) return status;
  status = WaitFor(record.closeDone, kTcpCloseLimit, [&] {
    IgnoreStatus(record.tcp->Poll(record.tcp),
                 "polling gives the driver a chance to work; a failure shows in the wait");
  });
  if (EFI_ERROR(status)) {
    IgnoreStatus(record.tcp->Cancel(record.tcp, &record.closeToken.CompletionToken),
                 "released on the way out: nothing is left to undo");
    return status;
  }
  record.closeDone = 0;
  return record.closeToken.CompletionToken.Status;
}

[[nodiscard]] EFI_STATUS TcpAbort(TcpInstance& record) {
  record.closeToken.AbortOnClose = true;
  const EFI_STATUS status = TcpClose(record);
  record.closeToken.AbortOnClose = false;
  return status;
}

EFI_TCP4_CONNECTION_STATE TcpState(TcpInstance& record) {
  EFI_TCP4_CONNECTION_STATE state = Tcp4StateClosed;
  if (!record.tcp) return state;
  IgnoreStatus(record.tcp->Poll(record.tcp), "polling gives the driver a chance to work; a failure shows in the wait");
  if (EFI_ERROR(record.tcp->GetModeData(record.tcp, &state, nullptr, nullptr, nullptr, nullptr)))
    return Tcp4StateClosed;
  return state;
}

[[nodiscard]] EFI_STATUS CloseTcpConnection(EFI_HANDLE image, TcpInstance& record) {
  EFI_STATUS status = EFI_SUCCESS;
  if (record.tcp && !gNetLinkLost) {
    // A pending receive would take the peer's FIN as its own end; it is not wanted any more.
    IgnoreStatus(record.tcp->Cancel(record.tcp, &record.receiveToken.CompletionToken),
                 "released on the way out: nothing is left to undo");
    status = TcpClose(record);
    // A connection that was never made, or that the peer reset, has nothing to close.
    if (status == EFI_NOT_STARTED || status == EFI_CONNECTION_RESET) status = EFI_SUCCESS;
    StatusCodeDebugPrint(u"TCP close: %r\n", status);
  } else if (record.tcp) {
    StatusCodeDebugPrint(u"TCP connection given up with its link\n");
  }
  ReleaseTcpInstance(image, record);
  return status;
}
