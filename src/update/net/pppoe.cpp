// The PPPoE protocol: a PppoeLink on the network card's Managed Network driver, with its timer and reception.
#include <new>

#include "lib/status_codes.h"
#include "platform/pool.h"
#include "update/net/dns_message.h"
#include "update/net/pppoe_link.h"
#include "update/net/protocols.h"
#include "update/net/transport.h"

struct PppoeContext {
  EFI_HANDLE controller;  // the card
  EFI_SERVICE_BINDING_PROTOCOL* binding;
  EFI_HANDLE child;
  EFI_MANAGED_NETWORK_PROTOCOL* mnp;
  // An IP4 instance held open on the interface for the life of the context; nothing is sent through it.
  EFI_SERVICE_BINDING_PROTOCOL* ipBinding;
  EFI_HANDLE ipChild;
  void* ip;
  EFI_HANDLE image;
  EFI_SIMPLE_NETWORK_MODE mode;
  EFI_EVENT timer;
  EFI_MANAGED_NETWORK_COMPLETION_TOKEN receive;
  bool receiving;
  bool ready;      // the link is made
  bool published;  // KovaPppoeData tells of this session
  PppoeConfig* config;
  pppoe::PppoeLink link;
};

namespace {

using pppoe::PppoeLink;

constexpr uint64_t kTimerPeriod = 5'000'000;  // 0.5 s in 100 ns
constexpr UINTN kWaitStep = 10'000;           // 10 ms
// The link ends itself by its own limits; these only keep a stuck timer from hanging the caller.
constexpr unsigned kDiscoveryWaitSteps = 10 * 100;
constexpr unsigned kSessionWaitSteps = 120 * 100;

constexpr uint8_t kServiceName[] = {'B', 'I', 'O', 'S'};
constexpr uint16_t kEveryType = 0;
// How long our LCP Terminate-Request waits for the peer's Ack before the PADT goes.
constexpr unsigned kTerminateAckWaitSteps = 100;

KovaPppoeData* PublishedSession() {
  KovaPppoeData* data = nullptr;
  if (EFI_ERROR(gBS->LocateProtocol(&KovaPppoeData::kGuid, nullptr, reinterpret_cast<void**>(&data)))) return nullptr;
  return data;
}

// The record says at once that the session is gone, and the connections over it are given up.
void PPPOE_Withdraw_Session(PppoeContext* context) {
  if (!context->published) return;
  context->published = false;
  if (KovaPppoeData* data = PublishedSession()) data->valid = 0;
}

EFI_IPv4_ADDRESS AddressIn(const uint8_t (&bytes)[4]) { return {{bytes[0], bytes[1], bytes[2], bytes[3]}}; }

// The concentrator on record, for the front end to read; the bytes stay the link's.
void PPPOE_Record_Concentrator(PppoeContext* context) {
  const ByteView name = context->link.AcName(), cookie = context->link.AcCookie();
  context->config->acName = name.empty() ? nullptr : name.data();
  context->config->acNameLength = static_cast<uint32_t>(name.size());
  context->config->acCookie = cookie.empty() ? nullptr : cookie.data();
  context->config->acCookieLength = static_cast<uint32_t>(cookie.size());
}

struct Transmission {
  EFI_MANAGED_NETWORK_COMPLETION_TOKEN token;
  EFI_MANAGED_NETWORK_TRANSMIT_DATA data;
  uint8_t frame[pppoe::kFrameCapacity];
};

void EFIAPI PPPOE_Frame_Sent(EFI_EVENT event, void* context) {
  IgnoreStatus(gBS->CloseEvent(event), "released on the way out: nothing is left to undo");
  IgnoreStatus(PoolFree(context),
               "the pool takes back only its own blocks; there is nothing to do about one it refuses");
}

// The length of a PAP or CHAP frame would tell the length of the login, so those frames are only named.
void PPPOE_Log_Frame(ByteView frame) {
  if (!PppoeLink::PayloadMayBeLogged(frame)) {
    StatusCodeDebugPrint(u"PPPoE frame: type 0x%04x code 0x%02x, authentication\n",
                         pppoe::BigEndian16At(frame, pppoe::kEtherTypeAt), frame[pppoe::kCodeAt]);
    return;
  }
  StatusCodeDebugPrint(u"PPPoE frame: type 0x%04x code 0x%02x length %d\n",
                       pppoe::BigEndian16At(frame, pppoe::kEtherTypeAt), frame[pppoe::kCodeAt],
                       pppoe::BigEndian16At(frame, pppoe::kLengthAt));
  const ByteView payload =
      frame.subspan(pppoe::kHeaderSize).first(std::min<size_t>(30, frame.size() - pppoe::kHeaderSize));
  for (const uint8_t byte : payload) StatusCodeDebugPrint(u"%02x ", byte);
  StatusCodeDebugPrint(u"\n");
}

void PPPOE_Send_Frame(void* cookie, ByteView frame) {
  auto* context = static_cast<PppoeContext*>(cookie);
  PPPOE_Log_Frame(frame);
  auto* sending = static_cast<Transmission*>(PoolAllocateZero(sizeof(Transmission)));
  if (!sending) {
    StatusCodeDebugPrint(u"EFI OUT OF RESOURCES2\n");
    return;
  }
  if (EFI_ERROR(gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, PPPOE_Frame_Sent, sending, &sending->token.Event))) {
    StatusCodeDebugPrint(u"Create Event Fail\n");
    IgnoreStatus(PoolFree(sending),
                 "the pool takes back only its own blocks; there is nothing to do about one it refuses");
    return;
  }
  memcpy(sending->frame, frame.data(), frame.size());
  const uint32_t header = context->mode.MediaHeaderSize;
  sending->data.HeaderLength = static_cast<uint16_t>(header);
  sending->data.DataLength = static_cast<uint32_t>(frame.size() - header);
  sending->data.FragmentCount = 1;
  sending->data.FragmentTable[0] = {static_cast<uint32_t>(frame.size()), sending->frame};
  sending->token.Status = EFI_NOT_READY;
  sending->token.Packet.TxData = &sending->data;
  if (EFI_ERROR(context->mnp->Transmit(context->mnp, &sending->token))) {
    StatusCodeDebugPrint(u"Mnp Transmit Fail\n");
    IgnoreStatus(gBS->CloseEvent(sending->token.Event), "released on the way out: nothing is left to undo");
    IgnoreStatus(PoolFree(sending),
                 "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  }
}

[[nodiscard]] EFI_STATUS PPPOE_Set_Mnp_Filter(PppoeContext* context, uint16_t etherType) {
  const EFI_MANAGED_NETWORK_CONFIG_DATA config{
      .ProtocolTypeFilter = etherType,
      .EnableUnicastReceive = 1,
      .EnableBroadcastReceive = 1,
      .FlushQueuesOnReset = 1,
  };
  return context->mnp->Configure(context->mnp, &config);
}

void EFIAPI PPPOE_Timer_Callback(EFI_EVENT, void* cookie) { static_cast<PppoeContext*>(cookie)->link.Tick(); }

void EFIAPI PPPOE_Frame_Received(EFI_EVENT, void* cookie) {
  auto* context = static_cast<PppoeContext*>(cookie);
  EFI_MANAGED_NETWORK_COMPLETION_TOKEN& token = context->receive;
  EFI_MANAGED_NETWORK_RECEIVE_DATA* data = token.Packet.RxData;
  if (EFI_ERROR(token.Status) || !data) {
    StatusCodeDebugPrint(token.Status == EFI_ABORTED ? u"Frame Status Fail\n" : u"Mnp error, Status=%r.\n",
                         token.Status);
    context->receiving = false;
    return;
  }
  // The Ethernet header comes from the receive record, the rest from the packet data, as far as it goes. Frames
  // of other protocols, which the session's filter lets through, are not ours.
  const bool pppoeType = data->ProtocolType == pppoe::kDiscoveryType || data->ProtocolType == pppoe::kSessionType;
  uint8_t frame[pppoe::kFrameCapacity];
  const size_t size = std::min<size_t>(data->DataLength, sizeof frame - pppoe::kEthernetHeaderSize);
  if (pppoeType && data->DestinationAddress && data->SourceAddress && data->PacketData) {
    memcpy(frame + pppoe::kDestinationAt, data->DestinationAddress, sizeof(pppoe::Mac));
    memcpy(frame + pppoe::kSourceAt, data->SourceAddress, sizeof(pppoe::Mac));
    frame[pppoe::kEtherTypeAt] = static_cast<uint8_t>(data->ProtocolType >> 8);
    frame[pppoe::kEtherTypeAt + 1] = static_cast<uint8_t>(data->ProtocolType);
    memcpy(frame + pppoe::kEthernetHeaderSize, data->PacketData, size);
    const ByteView bytes = ViewBytes(frame, pppoe::kEthernetHeaderSize + size);
    if (bytes.size() >= pppoe::kHeaderSize) PPPOE_Log_Frame(bytes);
    context->link.Receive(bytes);
    if (context->published && context->link.State() == pppoe::kEndedByServer) {
      PPPOE_Withdraw_Session(context);
      gNetLinkLost = true;
    }
  }
  IgnoreStatus(gBS->SignalEvent(data->RecycleEvent), "a notice to whoever listens: nothing here waits for them");
  token.Status = EFI_NOT_READY;
  token.Packet.RxData = nullptr;
  if (EFI_ERROR(context->mnp->Receive(context->mnp, &token))) context->receiving = false;
}

// Waits in steps of 10 ms, polling the card, until `done` holds or `steps` have passed.
template <class Done>
bool WaitFor(PppoeContext* context, unsigned steps, Done done) {
  for (unsigned step = 0; step < steps; ++step) {
    if (done()) return true;
    IgnoreStatus(context->mnp->Poll(context->mnp),
                 "polling gives the driver a chance to work; a failure shows in the wait");
    IgnoreStatus(gBS->Stall(kWaitStep), "a pause cut short does no harm");
  }
  return done();
}

[[nodiscard]] EFI_STATUS EFIAPI PPPOE_DeviceHandle(KovaPppoeProtocol*, UINTN* count, EFI_HANDLE** handles) {
  const EFI_STATUS status =
      gBS->LocateHandleBuffer(ByProtocol, &EFI_MANAGED_NETWORK_PROTOCOL::kServiceBindingGuid, nullptr, count, handles);
  if (EFI_ERROR(status)) StatusCodeDebugPrint(u"Error: Locate Handle Buffer = %r\n", status);
  return status;
}

// A driver instance on the card: its service binding, the child made there and the protocol opened on that child.
struct ChildKind {
  const EFI_GUID* binding;
  const EFI_GUID* protocol;
  uint32_t attributes;
  const char16_t* bindingFailed;
  const char16_t* createFailed;
  const char16_t* openFailed;
};

constexpr ChildKind kMnpChild{&EFI_MANAGED_NETWORK_PROTOCOL::kServiceBindingGuid,
                              &EFI_MANAGED_NETWORK_PROTOCOL::kGuid,
                              EFI_OPEN_PROTOCOL_BY_DRIVER,
                              u"Locate Mnp Service Binding Fail = %r\n",
                              u"Create Mnp Child Fail= %r\n",
                              u"Open Mnp Protocol Fail= %r\n"};
constexpr ChildKind kIpChild{&EFI_IP4_PROTOCOL::kServiceBindingGuid, &EFI_IP4_PROTOCOL::kGuid,
                             EFI_OPEN_PROTOCOL_GET_PROTOCOL,         u"Locate Ip Service Binding Protocol Fail= %r\n",
                             u"Create Ip Child Handle Fail = %r\n",  u"Open Ip Protocol Fail= %r\n"};

// What was made before a failure stays in the context, for PPPOE_Release.
[[nodiscard]] EFI_STATUS PPPOE_Open_Child(PppoeContext* context, const ChildKind& kind,
                                          EFI_SERVICE_BINDING_PROTOCOL*& binding, EFI_HANDLE& child, void** protocol) {
  const EFI_HANDLE controller = context->controller;
  EFI_STATUS status = gBS->OpenProtocol(controller, kind.binding, reinterpret_cast<void**>(&binding), context->image,
                                        controller, EFI_OPEN_PROTOCOL_GET_PROTOCOL);
  if (EFI_ERROR(status) || !binding) {
    StatusCodeDebugPrint(kind.bindingFailed, status);
    return EFI_ERROR(status) ? status : EFI_UNSUPPORTED;
  }
  status = binding->CreateChild(binding, &child);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(kind.createFailed, status);
    return status;
  }
  status = gBS->OpenProtocol(child, kind.protocol, protocol, context->image, controller, kind.attributes);
  if (EFI_ERROR(status) || !*protocol) {
    StatusCodeDebugPrint(kind.openFailed, status);
    *protocol = nullptr;
    return EFI_ERROR(status) ? status : EFI_UNSUPPORTED;
  }
  return EFI_SUCCESS;
}

// The PPP layer over the card, with its own copy of the login: nothing of an earlier connection carries over.
void PPP_Environment_Init(PppoeContext* context, PppoeConfig* config) {
  pppoe::Mac client;
  memcpy(client.data(), context->mode.CurrentAddress.Addr, sizeof client);
  config->name[pppoe::kMostCredentialLength] = config->password[pppoe::kMostCredentialLength] = 0;
  new (&context->link) PppoeLink(client, PPPOE_Send_Frame, context, &GetRandomId, config->name, config->password);
  context->link.SetInitialDns(AddressIn(config->primaryDns), AddressIn(config->secondaryDns));
  context->ready = true;
}

[[nodiscard]] EFI_STATUS PPPOE_Environment_Init(KovaPppoeProtocol* self, EFI_HANDLE controller, PppoeContext** out,
                                                PppoeConfig* config) {
  void* memory = PoolAllocateZero(sizeof(PppoeContext));
  if (!memory) {
    StatusCodeDebugPrint(u"EFI OUT OF RESOURCES\n");
    return EFI_OUT_OF_RESOURCES;
  }
  // The link is made once the card's address is known; until then it is a zeroed placeholder.
  auto* context = static_cast<PppoeContext*>(memory);
  *out = context;
  context->image = self->imageHandle;
  context->controller = controller;
  context->config = config;
  EFI_STATUS status =
      PPPOE_Open_Child(context, kMnpChild, context->binding, context->child, reinterpret_cast<void**>(&context->mnp));
  if (EFI_ERROR(status)) return status;
  status = PPPOE_Open_Child(context, kIpChild, context->ipBinding, context->ipChild, &context->ip);
  if (EFI_ERROR(status)) return status;
  status = PPPOE_Set_Mnp_Filter(context, pppoe::kDiscoveryType);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"Include Mnp Configuration Table Fail = %r\n", status);
    return status;
  }
  status = context->mnp->GetModeData(context->mnp, nullptr, &context->mode);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"Get Underlayer Mode(SnpMode) Fail = %r\n", status);
    return status;
  }
  PPP_Environment_Init(context, config);
  config->serviceName = kServiceName;
  config->serviceNameLength = sizeof kServiceName;
  config->nameLength = static_cast<uint8_t>(strlen(config->name));
  config->passwordLength = static_cast<uint8_t>(strlen(config->password));
  config->mru = pppoe::kMru;
  config->lcpRequestLength = 14;
  config->requestMru = 1;
  config->requestAsyncMap = 0;
  return EFI_SUCCESS;
}

// Gives back what a child of the card holds: the open of its protocol, the child, and the open of the service
// binding that made it. A driver may refuse to destroy a child whose protocol is still open.
[[nodiscard]] EFI_STATUS PPPOE_Close_Child(PppoeContext* context, const ChildKind& kind,
                                           EFI_SERVICE_BINDING_PROTOCOL*& binding, EFI_HANDLE& child, void* protocol) {
  EFI_STATUS status = EFI_SUCCESS;
  if (protocol) KeepFirstError(status, gBS->CloseProtocol(child, kind.protocol, context->image, context->controller));
  if (child) KeepFirstError(status, binding->DestroyChild(binding, child));
  if (binding)
    KeepFirstError(status, gBS->CloseProtocol(context->controller, kind.binding, context->image, context->controller));
  child = nullptr;
  binding = nullptr;
  if (EFI_ERROR(status)) StatusCodeDebugPrint(u"PPPoE: a child of the card not given back: %r\n", status);
  return status;
}

// Ends everything that the context holds on the card: its timer, its reception and its two children. The context
// may be freed afterwards.
[[nodiscard]] EFI_STATUS PPPOE_Release(PppoeContext* context) {
  if (context->timer) {
    IgnoreStatus(gBS->CloseEvent(context->timer), "closing a timer also cancels it");
    context->timer = nullptr;
  }
  if (context->receive.Event) {
    // A receive that has completed is not pending any more, and cannot be cancelled.
    if (context->mnp) IgnoreStatus(context->mnp->Cancel(context->mnp, &context->receive), "nothing may be pending");
    IgnoreStatus(gBS->CloseEvent(context->receive.Event), "an event that is open can always be closed");
    context->receive.Event = nullptr;
  }
  context->receiving = false;
  context->ready = false;
  EFI_STATUS status = PPPOE_Close_Child(context, kIpChild, context->ipBinding, context->ipChild, context->ip);
  KeepFirstError(status, PPPOE_Close_Child(context, kMnpChild, context->binding, context->child, context->mnp));
  context->ip = nullptr;
  context->mnp = nullptr;
  return status;
}

[[nodiscard]] EFI_STATUS EFIAPI PPPOE_Init(KovaPppoeProtocol* self, EFI_HANDLE controller, PppoeContext** out,
                                           PppoeConfig* config) {
  if (!controller || !out || !config) return EFI_ABORTED;
  *out = nullptr;
  PppoeContext* context = nullptr;
  EFI_STATUS status = PPPOE_Environment_Init(self, controller, &context, config);
  if (EFI_ERROR(status)) {
    StatusCodeDebugPrint(u"PPPOE Environment Init Fail = %r\n", status);
  } else {
    status =
        gBS->CreateEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, PPPOE_Timer_Callback, context, &context->timer);
    if (EFI_ERROR(status)) StatusCodeDebugPrint(u"CreateEvent() = %r\n", status);
  }
  if (!EFI_ERROR(status)) {
    status = gBS->SetTimer(context->timer, TimerPeriodic, kTimerPeriod);
    if (EFI_ERROR(status)) StatusCodeDebugPrint(u"Set Timer Error, %r\n", status);
  }
  if (EFI_ERROR(status)) {
    if (context) {
      LogIfFailed(PPPOE_Release(context), u"Releasing the PPPoE context");
      IgnoreStatus(PoolFree(context),
                   "the pool takes back only its own blocks; there is nothing to do about one it refuses");
    }
    return status;
  }
  *out = context;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS EFIAPI PPPOE_Discovery(KovaPppoeProtocol*, PppoeContext* context) {
  if (!context || !context->ready) return EFI_INVALID_PARAMETER;
  if (context->receiving) {
    StatusCodeDebugPrint(u"EFI ALREADY STARTED\n");
    return EFI_ALREADY_STARTED;
  }
  // A reception that the card ended leaves its event behind.
  if (context->receive.Event)
    IgnoreStatus(gBS->CloseEvent(context->receive.Event), "the card has ended that reception");
  context->receive.Event = nullptr;
  EFI_STATUS status =
      gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, PPPOE_Frame_Received, context, &context->receive.Event);
  if (EFI_ERROR(status)) return status;
  context->receive.Status = EFI_NOT_READY;
  context->receive.Packet.RxData = nullptr;
  status = context->mnp->Receive(context->mnp, &context->receive);
  if (EFI_ERROR(status)) {
    IgnoreStatus(gBS->CloseEvent(context->receive.Event), "released on the way out: nothing is left to undo");
    context->receive.Event = nullptr;
    return status;
  }
  context->receiving = true;
  context->link.Discover();
  PppoeLink& link = context->link;
  const bool ended = WaitFor(context, kDiscoveryWaitSteps, [&] {
    return link.State() == pppoe::kSession || link.FailureCode() != pppoe::kNoFailure;
  });
  PPPOE_Record_Concentrator(context);
  if (!ended || link.State() != pppoe::kSession) {
    StatusCodeDebugPrint(u"Discovery fail\n");
    return EFI_UNSUPPORTED;
  }
  // The session goes on with the old filter when the card refuses the new one. The card's filter takes one type or
  // all, and the session needs both of PPPoE's: its own frames, and the concentrator's PADT that may end it.
  status = PPPOE_Set_Mnp_Filter(context, kEveryType);
  if (EFI_ERROR(status)) StatusCodeDebugPrint(u"Mnp Configuration Data Fail = %r\n", status);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS Init_MnpConfig(PppoeContext* context) {
  KovaPppoeData* data = nullptr;
  EFI_STATUS status = gBS->LocateProtocol(&KovaPppoeData::kGuid, nullptr, reinterpret_cast<void**>(&data));
  if (status == EFI_NOT_FOUND) {
    data = static_cast<KovaPppoeData*>(PoolAllocateZero(sizeof(KovaPppoeData)));
    if (!data) return EFI_OUT_OF_RESOURCES;
    EFI_HANDLE handle = context->image;
    status = gBS->InstallProtocolInterface(&handle, &KovaPppoeData::kGuid, EFI_NATIVE_INTERFACE, data);
    StatusCodeDebugPrint(u"KovaPppoeData InstallProtocolInterface Status=%r\n", status);
    if (EFI_ERROR(status)) {
      IgnoreStatus(PoolFree(data),
                   "the pool takes back only its own blocks; there is nothing to do about one it refuses");
      return status;
    }
  } else if (EFI_ERROR(status) || !data) {
    StatusCodeDebugPrint(u"KovaPppoeData LocateProtocol fail Status=%r\n", status);
    return EFI_ERROR(status) ? status : EFI_NOT_FOUND;
  }
  const PppoeLink& link = context->link;
  memcpy(data->clientMac, link.ClientMac().data(), 6);
  memcpy(data->serverMac, link.ServerMac().data(), 6);
  data->etherType = pppoe::kSessionType;
  data->versionType = 0x11;
  data->code = 0;
  data->sessionId = link.SessionId();
  data->pppProtocol = pppoe::kIpv4;
  data->valid = 1;
  for (const uint8_t* mac : {data->clientMac, data->serverMac}) {
    StatusCodeDebugPrint(u"%02x:%02x:%02x:%02x:%02x:%02x\n", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  }
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS EFIAPI PPPOE_Session(KovaPppoeProtocol*, PppoeContext* context, EFI_IPv4_ADDRESS* local,
                                              EFI_IPv4_ADDRESS* dns) {
  if (!context || !context->ready || !local || !dns) return EFI_INVALID_PARAMETER;
  pppoe::SessionResult result;
  std::optional<EFI_STATUS> status;
  WaitFor(context, kSessionWaitSteps, [&] {
    status = context->link.AdvanceSession(result);
    context->config->phaseProtocol = context->link.Phase();
    return status.has_value();
  });
  if (!status) return EFI_TIMEOUT;
  if (EFI_ERROR(*status)) return *status;
  *local = result.local;
  *dns = result.dns;
  const EFI_STATUS published = Init_MnpConfig(context);
  if (EFI_ERROR(published)) StatusCodeDebugPrint(u"Init_MnpConfig = %r\n", published);
  context->published = !EFI_ERROR(published);
  return published;
}

// Everything of the context ends on every road, also when the card refuses the discovery filter; the status is the
// first failure.
[[nodiscard]] EFI_STATUS EFIAPI PPPOE_Stop(KovaPppoeProtocol*, PppoeContext* context) {
  if (!context || !context->ready) return EFI_INVALID_PARAMETER;
  if (KovaPppoeData* data = PublishedSession()) data->valid = 0;
  context->published = false;
  // PPP ends first, while session frames still come in, and the PADT follows.
  PppoeLink& link = context->link;
  link.CloseLink();
  if (context->receiving) WaitFor(context, kTerminateAckWaitSteps, [&] { return link.LinkClosed(); });
  EFI_STATUS status = PPPOE_Set_Mnp_Filter(context, pppoe::kDiscoveryType);
  if (EFI_ERROR(status)) StatusCodeDebugPrint(u"Change Discovery Mode = %r\n", status);
  link.PPPOETerminate();
  PPPOE_Record_Concentrator(context);
  KeepFirstError(status, PPPOE_Release(context));
  return status;
}

KovaPppoeProtocol gPppoeProtocol{
    .DeviceHandle = PPPOE_DeviceHandle,
    .PPPOEInit = PPPOE_Init,
    .Discovery = PPPOE_Discovery,
    .Session = PPPOE_Session,
    .Stop = PPPOE_Stop,
};

}  // namespace

KovaPppoeProtocol& PppoeProtocolInstance() { return gPppoeProtocol; }
