#include "update/net/pppoe_link.h"

#include "lib/status_codes.h"
#include "update/net/md5.h"

namespace pppoe {

namespace {

constexpr Mac kBroadcast = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint8_t kServiceName_[] = {'B', 'I', 'O', 'S'};
constexpr ByteView kServiceNameBytes{kServiceName_};

void PutBigEndian16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

Mac MacAt(ByteView frame, size_t offset) {
  Mac mac{};
  memcpy(mac.data(), frame.data() + offset, sizeof(Mac));
  return mac;
}

// LCP and IPCP codes.
enum CpCode : uint8_t {
  kConfReq = 1,
  kConfAck,
  kConfNak,
  kConfRej,
  kTermReq,
  kTermAck,
  kCodeRej,
  kProtRej,
  kEchoReq,
  kEchoReply,
  kDiscardReq,
};
enum PapCode : uint8_t { kPapRequest = 1, kPapAck, kPapNak };
enum ChapCode : uint8_t { kChapChallenge = 1, kChapResponse, kChapSuccess, kChapFailure };

// Type and length come before the value of every discovery tag.
constexpr size_t kTagHeadSize = 4;
// Code, id and length come before the data of every LCP, IPCP, PAP and CHAP packet.
constexpr size_t kCpHeadSize = 4;
enum LcpOption : uint8_t {
  kMruOption = 1,
  kAsyncMapOption = 2,
  kAuthenticationOption = 3,
  kMagicNumberOption = 5,
  kProtocolCompressionOption = 7,
  kAddressCompressionOption = 8,
  kFcsAlternativesOption = 9,
};
enum IpcpOption : uint8_t { kIpAddress = 3, kPrimaryDns = 129, kSecondaryDns = 131 };

// Collects the options of a Configure-Nak or -Reject, within one MRU.
struct OptionList {
  std::array<uint8_t, kMru - kCpHeadSize> bytes{};
  size_t size = 0;
  void Add(ByteView option) {
    if (!FitsIn(size, option.size(), bytes.size())) return;
    memcpy(bytes.data() + size, option.data(), option.size());
    size += option.size();
  }
  ByteView View() const { return {bytes.data(), size}; }
};

struct Option {
  uint8_t type;
  ByteView value;
  ByteView whole;
};

// Every option of a packet, or false when one is under 2 bytes or runs past the packet.
template <class Visit>
bool ForEachOption(ByteView options, Visit visit) {
  ByteReader reader(options);
  while (!reader.AtEnd()) {
    const size_t start = reader.Position();
    const uint8_t type = reader.Read<uint8_t>();
    const uint8_t length = reader.Read<uint8_t>();
    if (reader.Failed() || length < 2) return false;
    const ByteView value = reader.Take(length - 2u);
    if (reader.Failed()) return false;
    if (!visit(Option{type, value, options.subspan(start, length)})) return false;
  }
  return true;
}

// The smallest length that each LCP option needs before its value can be read.
size_t LcpOptionMinimum(uint8_t type) {
  switch (type) {
    case kMruOption: return 4;
    case kAsyncMapOption: return 6;
    case kAuthenticationOption: return 4;
    case kMagicNumberOption: return 6;
    default: return 2;
  }
}

const char16_t* IpcpOptionLog(uint8_t type) {
  switch (type) {
    case kIpAddress: return u"PPPoE NCP_IP_ADDRESS IP = %d.%d.%d.%d\n";
    case kPrimaryDns: return u"PPPoE NCP_PRIMARY_DNS_ADDRESS IP = %d.%d.%d.%d\n";
    default: return u"PPPoE NCP_SECONDARY_DNS_ADDRESS IP = %d.%d.%d.%d\n";
  }
}

// Starting, Closed or Stopped: the automaton has given up.
bool IsDown(CpState state) { return state >= kStarting && state <= kStopped; }

EFI_IPv4_ADDRESS AddressOf(ByteView value) { return {{value[0], value[1], value[2], value[3]}}; }
bool IsZero(const EFI_IPv4_ADDRESS& address) { return address == EFI_IPv4_ADDRESS{}; }

// A Host-Uniq tag is this end's four-byte counter; false for one of another length, which drops the frame.
bool TakeHostUniq(ByteView value, uint32_t counter, bool& present, bool& matches, const char16_t* wrongLength) {
  if (value.size() != 4) {
    StatusCodeDebugPrint(wrongLength, value.size());
    return false;
  }
  present = true;
  matches = SameBytes(value, BytesOf(counter));
  return true;
}

// The Magic-Number option with a value of its own, for a Nak of a number equal to this end's.
void AddFreshMagic(OptionList& nak, uint32_t fresh) {
  uint8_t option[6] = {kMagicNumberOption, 6};
  memcpy(option + 2, &fresh, 4);
  nak.Add(ViewBytes(option, 6));
}

}  // namespace

// The discovery frame stage.

PppoeFrame NewDiscoveryFrame(const Mac& destination, const Mac& source, uint8_t code, uint16_t sessionId) {
  PppoeFrame frame;
  memcpy(frame.bytes.data() + kDestinationAt, destination.data(), sizeof(Mac));
  memcpy(frame.bytes.data() + kSourceAt, source.data(), sizeof(Mac));
  PutBigEndian16(&frame.bytes[kEtherTypeAt], kDiscoveryType);
  frame.bytes[kVersionTypeAt] = kVersionType;
  frame.bytes[kCodeAt] = code;
  memcpy(&frame.bytes[kSessionIdAt], &sessionId, sizeof sessionId);
  return frame;
}

[[nodiscard]] EFI_STATUS PPPOE_Add_Tag(PppoeFrame& frame, uint16_t type, ByteView value) {
  const size_t length = frame.Length();
  if (length + kTagHeadSize + value.size() > kTagLimit) return EFI_ABORTED;
  uint8_t* at = frame.bytes.data() + kHeaderSize + length;
  PutBigEndian16(at, type);
  PutBigEndian16(at + 2, static_cast<uint16_t>(value.size()));
  if (!value.empty()) memcpy(at + kTagHeadSize, value.data(), value.size());
  PutBigEndian16(&frame.bytes[kLengthAt], static_cast<uint16_t>(length + kTagHeadSize + value.size()));
  frame.size = kHeaderSize + length + kTagHeadSize + value.size();
  return EFI_SUCCESS;
}

bool PPPOE_Check_Header(ByteView frame) {
  if (frame.size() < kHeaderSize) return false;
  if (frame[kVersionTypeAt] != kVersionType) {
    StatusCodeDebugPrint(u"Wrong Type: 0x%x\n", frame[kVersionTypeAt]);
    return false;
  }
  const size_t length = BigEndian16At(frame, kLengthAt);
  if (length + kHeaderSize > frame.size()) {
    StatusCodeDebugPrint(u"Wrong Length: %d\n", length);
    return false;
  }
  return true;
}

bool TagReader::Next(Tag& tag) {
  tag.type = reader_.ReadBigEndian<uint16_t>();
  const uint16_t length = reader_.ReadBigEndian<uint16_t>();
  tag.value = reader_.Take(length);
  return !reader_.Failed() && !(tag.type == kEndOfList && length == 0);
}

bool PPPOE_Check_Tags(ByteView tags) {
  ByteReader reader(tags);
  while (!reader.AtEnd()) {
    const uint16_t type = reader.ReadBigEndian<uint16_t>();
    const uint16_t length = reader.ReadBigEndian<uint16_t>();
    reader.Skip(length);
    if (reader.Failed()) return false;
    if (type == kEndOfList) return length == 0;
  }
  return true;
}

PppoeLink::PppoeLink(const Mac& client, Sender send, void* cookie, RandomSource random, const char* name,
                     const char* password)
    : client_(client), send_(send), cookie_(cookie), random_(random) {
  const auto copy = [](std::array<char, kMostCredentialLength + 1>& to, uint8_t& length, const char* from) {
    length = 0;
    while (from && length < kMostCredentialLength && from[length]) {
      to[length] = from[length];
      ++length;
    }
  };
  copy(credentials_.name, credentials_.nameLength, name);
  copy(credentials_.password, credentials_.passwordLength, password);
  StatusCodeDebugPrint(u"PPP Environment Init\n");
  lcp_.magic = random_();
}

void PppoeLink::Discover() {
  state_ = kPadiSent;
  retries_ = 0;
  SendPadi();
}

void PppoeLink::SendPadi() {
  PppoeFrame frame = NewDiscoveryFrame(kBroadcast, client_, kPadi, 0);
  ++hostUniq_;
  IgnoreStatus(PPPOE_Add_Tag(frame, kServiceName, kServiceNameBytes), "a discovery frame has room for its three tags");
  IgnoreStatus(PPPOE_Add_Tag(frame, kHostUniq, BytesOf(hostUniq_)), "a discovery frame has room for its three tags");
  send_(cookie_, frame.View());
}

void PppoeLink::SendPadr() {
  PppoeFrame frame = NewDiscoveryFrame(server_, client_, kPadr, 0);
  ++hostUniq_;
  IgnoreStatus(PPPOE_Add_Tag(frame, kServiceName, kServiceNameBytes), "a discovery frame has room for its three tags");
  IgnoreStatus(PPPOE_Add_Tag(frame, kHostUniq, BytesOf(hostUniq_)), "a discovery frame has room for its three tags");
  if (haveAcCookie_)
    IgnoreStatus(PPPOE_Add_Tag(frame, kAcCookie, {acCookie_.data(), acCookieLength_}),
                 "a discovery frame has room for its three tags");
  send_(cookie_, frame.View());
}

void PppoeLink::SendPadt(uint16_t sessionId) {
  send_(cookie_, NewDiscoveryFrame(server_, client_, kPadt, sessionId).View());
}

void PppoeLink::CloseLink() {
  if (state_ != kSession || closing_) return;
  closing_ = true;
  // Nothing of the session is asked for again.
  lcp_.requestPending = ipcp_.requestPending = papPending_ = false;
  SetStep(Step::kDone);
  if (lcp_.state < kReqSent) return;
  StatusCodeDebugPrint(u"LCP Send Terminate Request\n");
  Send(kLcp, kTermReq, ++nextId_, {}, RequestLength());
  lcp_.state = kClosing;
}

void PppoeLink::PPPOETerminate() {
  if (state_ == kIdle) {
    StatusCodeDebugPrint(u"PPPOE Current State is IDLE\n");
    return;
  }
  // A concentrator that ended the session while we were closing it hears our PADT all the same.
  if (state_ == kSession || closing_) SendPadt(sessionId_);
  closing_ = false;
  state_ = kIdle;
  StatusCodeDebugPrint(u"PPPOEState set to IDLE\n");
  haveAcName_ = haveAcCookie_ = false;
  acNameLength_ = acCookieLength_ = 0;
}

void PppoeLink::Fail(Failure why) {
  if (failure_ == kNoFailure) failure_ = why;
}

void PppoeLink::EndByPeer(Failure why) {
  state_ = kEndedByServer;
  Fail(why);
  lcp_.requestPending = ipcp_.requestPending = papPending_ = false;
  StatusCodeDebugPrint(u"PPPoE session ended by the concentrator\n");
}

bool PppoeLink::PayloadMayBeLogged(ByteView frame) {
  if (frame.size() < kHeaderSize + 2 || BigEndian16At(frame, kEtherTypeAt) != kSessionType) return true;
  const uint16_t protocol = BigEndian16At(frame, kPppProtocolAt);
  return protocol != kPap && protocol != kChap;
}

void PppoeLink::Tick() {
  if (state_ == kPadiSent || state_ == kPadrSent) {
    const bool padi = state_ == kPadiSent;
    if (retries_ < kDiscoveryRetries) {
      ++retries_;
      StatusCodeDebugPrint(padi ? u"PPPOE Debug Message:sending PADI\n" : u"PPPOE Debug Message:sending PADR\n");
      padi ? SendPadi() : SendPadr();
    } else {
      StatusCodeDebugPrint(padi ? u"PPPOE Debug Message:PADI retries exceeded\n"
                                : u"PPPOE Debug Message:PADR retries exceeded\n");
      Fail(kDiscoveryFailed);
      PPPOETerminate();
    }
    return;
  }
  if (state_ != kSession) {
    StatusCodeDebugPrint(u"PPPOE Debug Message:strange state %d\n", state_);
    return;
  }
  // A refused address stops IPCP and LCP together; that is an IPCP failure, so IPCP is looked at last.
  if (failure_ == kNoFailure) {
    if (IsDown(lcp_.state)) failure_ = kLcpFailed;
    if (IsDown(ipcp_.state)) failure_ = kIpcpFailed;
  }

  const Failure stepFailure = phase_ == kPap    ? kPapFailed
                              : phase_ == kChap ? kChapFailed
                              : phase_ == kIpcp ? kIpcpFailed
                                                : kLcpFailed;
  const bool pending = lcp_.requestPending || ipcp_.requestPending || papPending_;
  if (pending && ++requestTicks_ >= kRequestInterval) {
    requestTicks_ = 0;
    if (requestTries_ >= kRequestTries) {
      Fail(stepFailure);
    } else {
      ++requestTries_;
      send_(cookie_, lastRequest_.View());
    }
  }
  if (step_ != Step::kStart && step_ != Step::kDone && ++stepTicks_ > kStepLimit) Fail(stepFailure);
}

void PppoeLink::Receive(ByteView bytes) {
  if (bytes.size() < kHeaderSize || bytes.size() > kFrameCapacity) {
    StatusCodeDebugPrint(u"Receive Discovery Packet Size Error\n");
    return;
  }
  if (!PPPOE_Check_Header(bytes)) {
    StatusCodeDebugPrint(u"Packet is Invalid\n");
    return;
  }
  // From here on only LENGTH bytes of payload count.
  PppoeFrame frame;
  frame.size = kHeaderSize + BigEndian16At(bytes, kLengthAt);
  memcpy(frame.bytes.data(), bytes.data(), frame.size);
  const uint16_t type = BigEndian16At(bytes, kEtherTypeAt);
  if (type == kDiscoveryType) {
    ReceiveDiscovery(frame);
  } else if (type == kSessionType) {
    ReceiveSession(frame);
  }
}

void PppoeLink::ReceiveDiscovery(const PppoeFrame& frame) {
  if (!PPPOE_Check_Tags(frame.Payload())) {
    StatusCodeDebugPrint(u"Tags is Invalid\n");
    return;
  }
  const ByteView bytes = frame.View();
  const Mac destination = MacAt(bytes, kDestinationAt), source = MacAt(bytes, kSourceAt);
  uint16_t session;
  memcpy(&session, &bytes[kSessionIdAt], sizeof session);
  switch (frame.Code()) {
    case kPado:
      if (session != 0) {
        StatusCodeDebugPrint(u"PADO with nonzero session id\n");
      } else if (destination == kBroadcast) {
        StatusCodeDebugPrint(u"PADO Destion is broadcast address\n");
      } else if (state_ != kPadiSent) {
        StatusCodeDebugPrint(u"State Error: %d\n", state_);
      } else {
        ReceivePado(frame);
      }
      return;
    case kPads:
      if (destination == kBroadcast) {
        StatusCodeDebugPrint(u"PADO Destion is broadcast address\n");
      } else if (state_ != kPadrSent) {
        StatusCodeDebugPrint(u"State Error: %d\n", state_);
      } else if (source != server_) {
        StatusCodeDebugPrint(u"Packet not from expected server\n");
      } else {
        ReceivePads(frame);
      }
      return;
    case kPadt:
      if (destination == kBroadcast) {
        StatusCodeDebugPrint(u"PADT Destion is broadcast address\n");
      } else if (session == 0) {
        StatusCodeDebugPrint(u"PADT with 0 session id\n");
      } else if (state_ != kSession) {
        StatusCodeDebugPrint(u"State Error: %d\n", state_);
      } else if (source != server_) {
        StatusCodeDebugPrint(u"Packet not from expected server\n");
      } else {
        StatusCodeDebugPrint(u"PPPOEReceivePADT\n");
        if (session != sessionId_) return;
        EndByPeer(kDiscoveryFailed);
      }
      return;
    default: StatusCodeDebugPrint(u"PPPOE Debug Message: unkown packet code 0x%x\n", frame.Code()); return;
  }
}

// What the tags of a PADO said.
struct PppoeLink::Offer {
  bool hostUniqOk = false, haveHostUniq = false, serviceMatched = false, error = false;
  uint8_t hostUniqByte = 0;
  ByteView acName, acCookie;
  bool haveName = false, haveCookie = false;
};

// False when a Host-Uniq tag of the wrong length drops the frame.
bool PppoeLink::ReadOffer(const PppoeFrame& frame, Offer& offer) const {
  TagReader tags(frame.Payload());
  for (Tag tag; tags.Next(tag);) {
    switch (tag.type) {
      case kServiceName: offer.serviceMatched |= SameBytes(tag.value, kServiceNameBytes); break;
      case kAcName:
        offer.acName = tag.value;
        offer.haveName = true;
        break;
      case kAcCookie:
        offer.acCookie = tag.value;
        offer.haveCookie = true;
        break;
      case kHostUniq:
        if (!TakeHostUniq(tag.value, hostUniq_, offer.haveHostUniq, offer.hostUniqOk,
                          u"Host-Uniq tag has wrong length: %x\n")) {
          return false;
        }
        offer.hostUniqByte = tag.value[0];
        break;
      case kServiceNameError:
      case kAcSystemError:
      case kGenericError: offer.error = true; break;
      default: break;
    }
  }
  return true;
}

// An offer is taken when it answers our PADI, for our service, from the concentrator that answered before.
bool PppoeLink::IsOfferTaken(const Offer& offer) const {
  const auto drop = [](const char16_t* why) {
    StatusCodeDebugPrint(why);
    return false;
  };
  if (!offer.haveHostUniq) return drop(u"HaveHostUniq = 0\n");
  if (!offer.haveName) return drop(u"ACName == NULL\n");
  if (offer.error) return drop(u"ERROR Type\n");
  if (!offer.hostUniqOk) {
    StatusCodeDebugPrint(u"HostUniq = %x PPPOEService->PPPOEHostUniq = %x\n", offer.hostUniqByte, hostUniq_);
    return false;
  }
  if (!offer.serviceMatched) return drop(u"CheckPassFlag = 0\n");
  if (haveAcName_ && !SameBytes(offer.acName, {acName_.data(), acNameLength_})) {
    return drop(u"AC Name different with earlier record\n");
  }
  if (haveAcCookie_ && offer.haveCookie && !SameBytes(offer.acCookie, {acCookie_.data(), acCookieLength_})) {
    return drop(u"AC Cookie different with earlier record\n");
  }
  return true;
}

void PppoeLink::ReceivePado(const PppoeFrame& frame) {
  StatusCodeDebugPrint(u"PPPOE Receive PADO\n");
  Offer offer;
  if (!ReadOffer(frame, offer) || !IsOfferTaken(offer)) return;
  if (!haveAcName_) {
    memcpy(acName_.data(), offer.acName.data(), offer.acName.size());
    acNameLength_ = offer.acName.size();
    haveAcName_ = true;
  }
  if (!haveAcCookie_ && offer.haveCookie) {
    if (!offer.acCookie.empty()) memcpy(acCookie_.data(), offer.acCookie.data(), offer.acCookie.size());
    acCookieLength_ = offer.acCookie.size();
    haveAcCookie_ = true;
  }
  server_ = MacAt(frame.View(), kSourceAt);
  state_ = kPadrSent;
  retries_ = 0;
  SendPadr();
}

void PppoeLink::ReceivePads(const PppoeFrame& frame) {
  StatusCodeDebugPrint(u"PPPOE Receive PADS\n");
  bool haveHostUniq = false, hostUniqOk = false, haveService = false;
  ByteView service;
  const char16_t* error = nullptr;
  uint8_t hostUniqByte = 0;
  TagReader tags(frame.Payload());
  for (Tag tag; tags.Next(tag);) {
    switch (tag.type) {
      case kServiceName:
        if (haveService) StatusCodeDebugPrint(u"more than one service name received\n");
        service = tag.value;
        haveService = true;
        break;
      case kHostUniq:
        if (!TakeHostUniq(tag.value, hostUniq_, haveHostUniq, hostUniqOk, u"Host-Uniq tag has wrong length: %d\n")) {
          return;
        }
        hostUniqByte = tag.value[0];
        break;
      case kServiceNameError: error = u"Service-Name-Error"; break;
      case kAcSystemError: error = u"AC-System-Error"; break;
      case kGenericError: error = u"Generic-Error"; break;
      default: break;
    }
  }
  uint16_t session;
  memcpy(&session, &frame.bytes[kSessionIdAt], sizeof session);
  if (!haveHostUniq || !haveService) return;
  if (!hostUniqOk) {
    StatusCodeDebugPrint(u"wrong Host-Uniq: 0x%x\n", hostUniqByte);
    return;
  }
  if (error) {
    StatusCodeDebugPrint(u"ErrorType: %s\n", error);
    return;
  }
  // Without an error tag a session id of 0 means nothing yet.
  if (session == 0) return;
  if (!SameBytes(service, kServiceNameBytes)) {
    SendPadt(session);
    Fail(kDiscoveryFailed);
    state_ = kIdle;
    haveAcName_ = haveAcCookie_ = false;
    return;
  }
  sessionId_ = session;
  state_ = kSession;
  phase_ = kLcp;
  lcp_.state = kReqSent;
}

// The session stage.

PppoeFrame PppoeLink::PPPOE_New_Frame(size_t packetLength, uint16_t protocol) const {
  PppoeFrame frame = NewDiscoveryFrame(server_, client_, kSessionData, sessionId_);
  PutBigEndian16(&frame.bytes[kEtherTypeAt], kSessionType);
  PutBigEndian16(&frame.bytes[kLengthAt], static_cast<uint16_t>(packetLength + 2));
  PutBigEndian16(&frame.bytes[kPppProtocolAt], protocol);
  frame.size = kPacketCodeAt + packetLength;
  return frame;
}

void PppoeLink::Send(uint16_t protocol, uint8_t code, uint8_t id, ByteView data, size_t padTo) {
  const size_t limit = (lcp_.peerMru && lcp_.peerMru < kMru ? lcp_.peerMru : kMru) - kCpHeadSize;
  data = data.first(std::min(data.size(), limit));
  // The frame may be longer than its packet, zero-filled up to `padTo` bytes of PPP packet.
  const size_t carried = std::max(data.size() + kCpHeadSize, std::min<size_t>(padTo, limit + kCpHeadSize));
  PppoeFrame frame = PPPOE_New_Frame(carried, protocol);
  frame.bytes[kPacketCodeAt] = code;
  frame.bytes[kPacketIdAt] = id;
  PutBigEndian16(&frame.bytes[kPacketLengthAt], static_cast<uint16_t>(data.size() + kCpHeadSize));
  if (!data.empty()) memcpy(&frame.bytes[kPacketDataAt], data.data(), data.size());
  if (code == kConfAck) StatusCodeDebugPrint(u"LCP Send ACK Message\n");
  if (code == kConfNak) StatusCodeDebugPrint(u"LCP Send NACK Message\n");
  if (code == kEchoReply) StatusCodeDebugPrint(u"LCP Send Echo Reply\n");
  if (code == kConfReq || (protocol == kPap && code == kPapRequest)) {
    lastRequest_ = frame;
    requestTicks_ = 0;
  }
  send_(cookie_, frame.View());
}

void PppoeLink::ReceiveSession(const PppoeFrame& frame) {
  StatusCodeDebugPrint(u"Receive Session Phase\n");
  const ByteView bytes = frame.View();
  uint16_t session;
  memcpy(&session, &bytes[kSessionIdAt], sizeof session);
  if (frame.Code() != kSessionData) return (void)StatusCodeDebugPrint(u"Session stage packet with non-0 code\n");
  if (state_ != kSession || session != sessionId_) return (void)StatusCodeDebugPrint(u"Session id is no match\n");
  if (MacAt(bytes, kSourceAt) != server_) return (void)StatusCodeDebugPrint(u"Packet not from expected server\n");
  if (MacAt(bytes, kDestinationAt) != client_) return (void)StatusCodeDebugPrint(u"Packet is not directly for us\n");
  PPP_Interpret(frame);
}

void PppoeLink::PPP_Interpret(const PppoeFrame& frame) {
  // IPv4 data, with the protocol field in full or compressed to its one byte, is not this layer's.
  if (!frame.Payload().empty() && frame.Payload()[0] == kIpv4) return;
  ByteReader reader(frame.Payload());
  Packet packet{};
  packet.protocol = reader.ReadBigEndian<uint16_t>();
  if (reader.Failed() || packet.protocol == kIpv4) return;
  const ByteView rest = frame.Payload().subspan(2);
  packet.code = reader.Read<uint8_t>();
  packet.id = reader.Read<uint8_t>();
  const uint16_t length = reader.ReadBigEndian<uint16_t>();
  const bool known =
      packet.protocol == kLcp || packet.protocol == kIpcp || packet.protocol == kPap || packet.protocol == kChap;
  if (!known) {
    // A Protocol-Reject carries the packet's identifier, its protocol and as much of it as one MRU holds.
    const uint8_t id = frame.Payload().size() > 3 ? frame.Payload()[3] : 0;
    if (lcp_.state == kOpened) Send(kLcp, kProtRej, id, frame.Payload());
    return;
  }
  if (reader.Failed() || length < 4 || length > rest.size()) return;
  packet.whole = rest.first(length);
  packet.data = packet.whole.subspan(4);
  switch (packet.protocol) {
    case kLcp: PPP_LCP_Interpret(packet); break;
    case kIpcp: PPP_NCP_IP_Interpret(packet); break;
    case kPap:
      StatusCodeDebugPrint(u"PPP_PAP_Interpret\n");
      ReceivePap(packet);
      break;
    case kChap:
      StatusCodeDebugPrint(u"PPP_CHAP_Interpret\n");
      ReceiveChap(packet);
      break;
  }
}

void PppoeLink::PPP_LCP_Interpret(const Packet& packet) {
  StatusCodeDebugPrint(u"LCPCurrentState = %x\n", lcp_.state);
  StatusCodeDebugPrint(u"PPP_LCP_Interpret\n");
  Run(kLcpTable, lcp_, packet);
}

void PppoeLink::PPP_NCP_IP_Interpret(const Packet& packet) {
  StatusCodeDebugPrint(u"PPP NCP IP Interpret\n");
  Run(kIpcpTable, ipcp_, packet);
}

void PppoeLink::SendRequest(uint16_t protocol) {
  uint8_t options[22];
  size_t size = 0;
  const auto add = [&](uint8_t type, ByteView value) {
    options[size] = type;
    options[size + 1] = static_cast<uint8_t>(value.size() + 2);
    memcpy(options + size + 2, value.data(), value.size());
    size += value.size() + 2;
  };
  if (protocol == kLcp) {
    StatusCodeDebugPrint(u"LCP Send Config Req\n");
    const uint8_t mru[2] = {kMru >> 8, kMru & 0xFF};
    add(kMruOption, ViewBytes(mru, 2));
    const uint32_t magic = random_();
    add(kMagicNumberOption, BytesOf(magic));
    lcp_.requestPending = true;
    lcp_.requestId = ++nextId_;
  } else {
    StatusCodeDebugPrint(u"NCP_IP_Send_Config_Req\n");
    add(kIpAddress, BytesOf(ipcp_.address));
    if (ipcp_.requestDns[0]) add(kPrimaryDns, BytesOf(ipcp_.dns[0]));
    if (ipcp_.requestDns[1]) add(kSecondaryDns, BytesOf(ipcp_.dns[1]));
    ipcp_.requestPending = true;
    ipcp_.requestId = ++nextId_;
  }
  requestTries_ = 1;
  Send(protocol, kConfReq, nextId_, ViewBytes(options, size));
}

size_t PppoeLink::RequestLength() const {
  if (phase_ != kIpcp) return 14;
  return 10 + 6 * (size_t{ipcp_.requestDns[0]} + size_t{ipcp_.requestDns[1]});
}

bool PppoeLink::IsReplyToRequest(const Cp& cp, const Packet& packet) const { return packet.id == cp.requestId; }

bool PppoeLink::LcpRequestCheck(const Packet& packet) {
  StatusCodeDebugPrint(u"LCP_Configure_Req_Check\n");
  OptionList nak, reject;
  const bool wellFormed = ForEachOption(packet.data, [&](const Option& option) {
    if (option.whole.size() < LcpOptionMinimum(option.type)) return false;
    switch (option.type) {
      case kMruOption: lcp_.peerMru = static_cast<uint16_t>(option.value[0] << 8 | option.value[1]); break;
      case kAuthenticationOption: {
        const uint16_t protocol = static_cast<uint16_t>(option.value[0] << 8 | option.value[1]);
        if (protocol == kChap) {
          StatusCodeDebugPrint(u"PPP_CHAP_PROTOCOL\n");
          auth_ = Auth::kChap;
        } else if (protocol == kPap) {
          StatusCodeDebugPrint(u"PPP_PAP_PROTOCOL\n");
          auth_ = Auth::kPap;
        } else {
          const uint8_t pap[4] = {kAuthenticationOption, 4, kPap >> 8, kPap & 0xFF};
          nak.Add(ViewBytes(pap, 4));
        }
        break;
      }
      case kMagicNumberOption:
        if (SameBytes(option.value, BytesOf(lcp_.magic))) AddFreshMagic(nak, random_());
        break;
      case kAsyncMapOption:
      case kProtocolCompressionOption:
      case kAddressCompressionOption:
      case kFcsAlternativesOption: break;
      default: reject.Add(option.whole); break;
    }
    return true;
  });
  if (!wellFormed) return false;
  if (nak.size) {
    Send(packet.protocol, kConfNak, packet.id, nak.View());
  } else if (reject.size) {
    Send(packet.protocol, kConfRej, packet.id, reject.View());
  } else {
    Send(packet.protocol, kConfAck, packet.id, packet.data);
    return true;
  }
  return false;
}

bool PppoeLink::IpcpRequestCheck(const Packet& packet) {
  StatusCodeDebugPrint(u"NCP_Configure_Req_Check\n");
  OptionList reject;
  const bool wellFormed = ForEachOption(packet.data, [&](const Option& option) {
    const bool address = option.type == kIpAddress || option.type == kPrimaryDns || option.type == kSecondaryDns;
    if (!address) {
      reject.Add(option.whole);
      return true;
    }
    if (option.whole.size() != 6) return false;
    const EFI_IPv4_ADDRESS value = AddressOf(option.value);
    StatusCodeDebugPrint(IpcpOptionLog(option.type), value.Addr[0], value.Addr[1], value.Addr[2], value.Addr[3]);
    // The server's own address is its business; this end's comes from a Nak only.
    if (option.type != kIpAddress && IsZero(value)) reject.Add(option.whole);
    if (option.type == kPrimaryDns && !IsZero(value)) ipcp_.dns[0] = value;
    if (option.type == kSecondaryDns && !IsZero(value)) ipcp_.dns[1] = value;
    return true;
  });
  if (!wellFormed) return false;
  if (reject.size) {
    Send(packet.protocol, kConfRej, packet.id, reject.View());
    return false;
  }
  Send(packet.protocol, kConfAck, packet.id, packet.data);
  return true;
}

bool PppoeLink::NakCheck(const Packet& packet) {
  if (packet.protocol == kLcp) {
    OptionList nak;
    ForEachOption(packet.data, [&](const Option& option) {
      if (option.type == kMagicNumberOption && SameBytes(option.value, BytesOf(lcp_.magic)))
        AddFreshMagic(nak, random_());
      return true;
    });
    if (!nak.size) return false;
    Send(kLcp, kConfNak, packet.id, nak.View());
    return true;
  }
  OptionList reject;
  ForEachOption(packet.data, [&](const Option& option) {
    const bool address = option.type == kIpAddress || option.type == kPrimaryDns || option.type == kSecondaryDns;
    if (!address || option.whole.size() != 6) {
      reject.Add(option.whole);
    } else if (option.type == kIpAddress) {
      ipcp_.address = AddressOf(option.value);
    } else {
      ipcp_.dns[option.type == kSecondaryDns] = AddressOf(option.value);
    }
    return true;
  });
  if (!reject.size) return false;
  Send(kIpcp, kConfRej, packet.id, reject.View());
  return true;
}

bool PppoeLink::RejectCheck(const Packet& packet) {
  if (packet.protocol == kLcp) return false;
  StatusCodeDebugPrint(u"NCP_IP_Configure_Reject_Check\n");
  bool addressRejected = false;
  ForEachOption(packet.data, [&](const Option& option) {
    const size_t index = static_cast<size_t>(option.whole.data() - packet.data.data());
    const size_t left = packet.data.size() - index;
    if (option.type == kIpAddress) {
      StatusCodeDebugPrint(u"[NCP_IP_Configure_Reject_Check] NCP_IP_ADDRESS, Index = %x, ALLTypeLength = %x\n", index,
                           left);
      addressRejected = true;
    } else if (option.type == kPrimaryDns) {
      StatusCodeDebugPrint(u"[NCP_IP_Configure_Reject_Check] NCP_PRIMARY_DNS_ADDRESS, Index = %x, ALLTypeLength = %x\n",
                           index, left);
      ipcp_.requestDns[0] = false;
    } else if (option.type == kSecondaryDns) {
      StatusCodeDebugPrint(
          u"[NCP_IP_Configure_Reject_Check] NCP_SECONDARY_DNS_ADDRESS, Index = %x, ALLTypeLength = %x\n", index, left);
      ipcp_.requestDns[1] = false;
    }
    return true;
  });
  const EFI_STATUS status = addressRejected ? EFI_UNSUPPORTED : EFI_SUCCESS;
  StatusCodeDebugPrint(u"[NCP_IP_Configure_Reject_Check] Status = %x\n", status);
  return addressRejected;
}

// The automaton. Each cell names what to do and the state to enter on each outcome.

enum class PppoeLink::Op : uint8_t {
  kIgnore,         // nothing at all
  kDiscard,        // counted and ignored
  kGo,             // enter `ok`
  kCheck,          // check the peer's request: `ok` when acked, `fail` when not
  kCrThenCheck,    // send our request again, then check the peer's
  kCr,             // send our request, enter `ok`
  kNakCheck,       // check a Nak; unless this end answered with its own, send our request and enter `ok`
  kNakCheckOnNak,  // check a Nak; when this end answered with its own, send our request
  kNakCheckCr,     // check a Nak, then send our request whatever it found, and enter `ok`
  kRejCheck,       // check a Reject: `fail` when the address was refused, else send our request and enter `ok`
  kRejNoResend,    // check a Reject: `fail` when the address was refused, else enter `ok` and send nothing
  kTermAck,        // answer a Terminate-Request, enter `ok`
  kTermReq,        // send a Terminate-Request, enter `ok`
  kCodeRej,        // refuse an unknown code
  kEcho,           // answer an Echo-Request
};

namespace {
constexpr uint8_t kStay = 0xFF;
// What each state's handler logs, from Closing to Opened.
constexpr const char16_t* kLcpHandlerNames[] = {u"LCP Closing State\n",  u"LCP Stopping State\n",
                                                u"LCP Req Sent State\n", u"LCP Ack Rcvd State\n",
                                                u"LCP Ack Sent State\n", u"LCP Open State\n"};
constexpr const char16_t* kIpcpHandlerNames[] = {u"NCP_IP_Closing_State\n",  u"NCP_IP_Stopping_State\n",
                                                 u"NCP_IP_Req_Sent_State\n", u"NCP_IP_Ack_Rcvd_State\n",
                                                 u"NCP_IP_Ack_Sent_State\n", u"NCP_IP_Opened_State\n"};
// "Both" stops IPCP and LCP together.
constexpr uint8_t kBoth = 0x80;
}  // namespace

#define X(op, ok, fail) \
  { Op::op, ok, fail }
#define IGN X(kIgnore, kStay, kStay)
#define DIS X(kDiscard, kStay, kStay)
#define REJ X(kCodeRej, kStay, kStay)
#define ECHO X(kEcho, kStay, kStay)

// Columns: the packet codes 0 to 11 (0 is unused). Rows: the states.
const PppoeLink::Table PppoeLink::kLcpTable = {
    {},
    {},
    {},
    {},  // Initial, Starting, Closed and Stopped ignore everything.
    // Closing
    {REJ, DIS, DIS, DIS, DIS, X(kTermAck, kStay, kStay), X(kGo, kClosed, 0), X(kGo, kClosed, 0), REJ, DIS, REJ, DIS},
    // Stopping
    {REJ, DIS, DIS, DIS, DIS, X(kTermAck, kStarting, 0), X(kGo, kStopped, 0), X(kGo, kStopped, 0), REJ, DIS, REJ, DIS},
    // Req-Sent
    {REJ, X(kCheck, kAckSent, kStay), X(kGo, kAckRcvd, 0), X(kNakCheckOnNak, kStay, 0), IGN, X(kTermAck, kStay, 0), IGN,
     X(kGo, kStopped, 0), REJ, ECHO, REJ, DIS},
    // Ack-Rcvd
    {REJ, X(kCheck, kOpened, kStay), X(kCr, kReqSent, 0), X(kNakCheck, kReqSent, 0), X(kCr, kReqSent, 0),
     X(kTermAck, kReqSent, 0), X(kGo, kReqSent, 0), X(kGo, kStopped, 0), REJ, ECHO, REJ, DIS},
    // Ack-Sent
    {REJ, X(kCheck, kStay, kReqSent), X(kGo, kOpened, 0), X(kNakCheck, kStay, 0), IGN, X(kTermAck, kReqSent, 0), IGN,
     X(kGo, kStopped, 0), REJ, ECHO, REJ, DIS},
    // Opened
    {REJ, X(kCrThenCheck, kAckSent, kReqSent), X(kCr, kReqSent, 0), X(kNakCheck, kReqSent, 0), X(kCr, kReqSent, 0),
     X(kTermAck, kStopping, 0), X(kCr, kReqSent, 0), X(kTermReq, kStopping, 0), REJ, ECHO, IGN, DIS},
};

const PppoeLink::Table PppoeLink::kIpcpTable = {
    {},
    {},
    {},
    {},
    {},  // Initial to Closing ignore everything.
    // Stopping
    {REJ, DIS, DIS, DIS, X(kRejNoResend, kStopped | kBoth, kStay), X(kTermAck, kStarting | kBoth, 0),
     X(kGo, kStopped | kBoth, 0), REJ, REJ, REJ, DIS, REJ},
    // Req-Sent
    {REJ, X(kCheck, kAckSent, kStay), X(kGo, kAckRcvd, 0), X(kNakCheck, kStay, 0),
     X(kRejCheck, kStay, kStopped | kBoth), X(kTermAck, kStay, 0), IGN, REJ, REJ, REJ, REJ, REJ},
    // Ack-Rcvd
    {REJ, X(kCheck, kOpened, kStay), X(kCr, kReqSent, 0), X(kNakCheck, kReqSent, 0),
     X(kRejCheck, kReqSent, kStopped | kBoth), X(kTermAck, kReqSent, 0), X(kGo, kReqSent, 0), REJ, REJ, REJ, REJ, REJ},
    // Ack-Sent
    {REJ, X(kCheck, kStay, kReqSent), X(kGo, kOpened, 0), X(kNakCheck, kStay, 0), X(kRejCheck, kStay, kStopped | kBoth),
     X(kTermAck, kReqSent, 0), IGN, REJ, REJ, REJ, REJ, REJ},
    // Opened
    {REJ, X(kCrThenCheck, kAckSent, kReqSent), X(kCr, kReqSent, 0), X(kNakCheckCr, kReqSent, 0),
     X(kRejNoResend, kStay, kStopping), X(kTermAck, kStopping, 0), X(kCr, kReqSent, 0), REJ, REJ, REJ, REJ, REJ},
};

#undef X
#undef IGN
#undef DIS
#undef REJ
#undef ECHO

void PppoeLink::Run(const Table& table, Cp& cp, const Packet& packet) {
  const Cell cell = packet.code < 12 ? table[cp.state][packet.code] : table[cp.state][0];
  // Replies that answer another request than our last are not for this exchange.
  const bool reply = packet.code >= kConfAck && packet.code <= kConfRej;
  if (cell.op != Op::kIgnore && reply && !IsReplyToRequest(cp, packet)) return;
  if (packet.code == kConfAck) cp.requestPending = false;
  const bool lcp = &table == &kLcpTable;
  if (lcp && cp.state == kOpened) {
    StatusCodeDebugPrint(u"received LCP code is %d\n", packet.code);
  } else if (cp.state >= (lcp ? kClosing : kStopping)) {
    StatusCodeDebugPrint(lcp ? kLcpHandlerNames[cp.state - kClosing] : kIpcpHandlerNames[cp.state - kClosing]);
  }
  Perform(cell, cp, packet, lcp);
}

void PppoeLink::Enter(Cp& cp, uint8_t next, bool lcp) {
  if (next == kStay || next == (kStay | kBoth)) return;
  if (cp.state == kAckSent && (next & ~kBoth) == kOpened) {
    StatusCodeDebugPrint(lcp ? u"Set LCPCurrentState to OPEND\n" : u"IPCP Current State = OPENED\n");
  }
  cp.state = static_cast<CpState>(next & ~kBoth);
  if (next & kBoth) lcp_.state = cp.state;
}

bool PppoeLink::RequestCheck(const Packet& packet) {
  return packet.protocol == kLcp ? LcpRequestCheck(packet) : IpcpRequestCheck(packet);
}

void PppoeLink::Perform(const Cell& cell, Cp& cp, const Packet& packet, bool lcp) {
  const uint16_t protocol = packet.protocol;
  switch (cell.op) {
    case Op::kIgnore: return;
    case Op::kDiscard: ++lcp_.discarded; return;
    case Op::kGo: Enter(cp, cell.ok, lcp); return;
    case Op::kCheck: Enter(cp, RequestCheck(packet) ? cell.ok : cell.fail, lcp); return;
    case Op::kCrThenCheck:
      SendRequest(protocol);
      Enter(cp, RequestCheck(packet) ? cell.ok : cell.fail, lcp);
      return;
    case Op::kCr:
      SendRequest(protocol);
      Enter(cp, cell.ok, lcp);
      return;
    case Op::kNakCheck:
      if (!NakCheck(packet)) {
        SendRequest(protocol);
        Enter(cp, cell.ok, lcp);
      }
      return;
    case Op::kNakCheckOnNak:
      if (NakCheck(packet)) SendRequest(protocol);
      return;
    case Op::kNakCheckCr:
      NakCheck(packet);
      SendRequest(protocol);
      Enter(cp, cell.ok, lcp);
      return;
    case Op::kRejCheck:
    case Op::kRejNoResend:
      if (RejectCheck(packet)) {
        if (cp.state == kOpened) Send(protocol, kTermReq, ++nextId_, {}, RequestLength());
        Enter(cp, cell.fail, lcp);
        return;
      }
      // An LCP option refused by the peer is asked for again; IPCP leaves the refused DNS options out.
      if (cell.op == Op::kRejCheck) SendRequest(protocol);
      Enter(cp, cell.ok, lcp);
      return;
    case Op::kTermAck:
      Send(protocol, kTermAck, packet.id, packet.data);
      // A peer that ends an open LCP ends the session with it; one that terminates during the negotiation only
      // starts it again.
      if (lcp && cp.state == kOpened && state_ == kSession) return EndByPeer(kLcpFailed);
      Enter(cp, cell.ok, lcp);
      return;
    case Op::kTermReq:
      Send(protocol, kTermReq, ++nextId_, {}, RequestLength());
      Enter(cp, cell.ok, lcp);
      return;
    case Op::kCodeRej: Send(protocol, kCodeRej, packet.id, packet.whole); return;
    case Op::kEcho: SendEchoReply(packet); return;
  }
}

// The reply carries the request's data, with this end's magic number in place of the peer's.
void PppoeLink::SendEchoReply(const Packet& packet) {
  if (packet.whole.size() < kCpHeadSize + sizeof lcp_.magic) return;
  uint8_t data[kMru];
  const size_t size = std::min(packet.data.size(), sizeof data);
  memcpy(data, packet.data.data(), size);
  memcpy(data, &lcp_.magic, sizeof lcp_.magic);
  Send(packet.protocol, kEchoReply, packet.id, ViewBytes(data, size));
}

// Authentication.

void PppoeLink::ReceivePap(const Packet& packet) {
  if (packet.id != papId_ || !papPending_) return;
  if (packet.code == kPapAck) {
    papPending_ = false;
    // A repeated Ack must not restart an IPCP that is already running.
    if (ipcp_.state == kInitial) {
      ipcp_.state = kReqSent;
      StatusCodeDebugPrint(u"IPCP CurrentState set to REQ_SENT\n");
    }
  } else if (packet.code == kPapNak) {
    papPending_ = false;
    papState_ = kPapNak;
    // Before the LCP termination that follows it, so that the session fails as a refused login.
    Fail(kPapFailed);
  }
}

void PppoeLink::ReceiveChap(const Packet& packet) {
  if (lcp_.state != kOpened) return;
  if (packet.code == kChapChallenge) {
    PPP_CHAP_Send_Response(packet);
  } else if (packet.code == kChapSuccess && packet.id == chapId_) {
    if (ipcp_.state == kInitial) ipcp_.state = kAckRcvd;
  } else if (packet.code == kChapFailure && packet.id == chapId_) {
    chapState_ = kChapFailure;
    Fail(kChapFailed);
  }
}

// The MD5 of the challenge's id, the password and the challenge's value.
void PppoeLink::PPP_CHAP_Send_Response(const Packet& packet) {
  ByteReader reader(packet.data);
  const uint8_t valueSize = reader.Read<uint8_t>();
  const ByteView value = reader.Take(valueSize);
  if (reader.Failed()) return;
  uint8_t input[1 + kMostCredentialLength + UINT8_MAX];
  input[0] = packet.id;
  memcpy(input + 1, credentials_.password.data(), credentials_.passwordLength);
  memcpy(input + 1 + credentials_.passwordLength, value.data(), value.size());
  const Md5Digest digest = MD5_Digest(ViewBytes(input, 1 + credentials_.passwordLength + value.size()));
  // The value's size, the digest as the value, then this end's name.
  uint8_t response[1 + sizeof(Md5Digest) + kMostCredentialLength];
  response[0] = sizeof(Md5Digest);
  memcpy(response + 1, digest.data(), sizeof(Md5Digest));
  memcpy(response + 1 + sizeof(Md5Digest), credentials_.name.data(), credentials_.nameLength);
  chapId_ = packet.id;
  Send(kChap, kChapResponse, packet.id, ViewBytes(response, 1 + sizeof(Md5Digest) + credentials_.nameLength));
}

// The session sequence.

void PppoeLink::SetStep(Step step) {
  step_ = step;
  stepTicks_ = 0;
}

[[nodiscard]] EFI_STATUS PppoeLink::Check_PPP_Output() {
  StatusCodeDebugPrint(u"Check PPP Output\n");
  switch (phase_) {
    case kLcp: return PPP_LCP_Send();
    case kPap: return lcp_.state == kOpened ? PAP_Send_Authenticate() : EFI_INVALID_PARAMETER;
    case kChap: return lcp_.state == kOpened ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
    case kIpcp:
      if (lcp_.state != kOpened) return EFI_INVALID_PARAMETER;
      SendRequest(kIpcp);
      return EFI_SUCCESS;
    default: return EFI_INVALID_PARAMETER;
  }
}

void PppoeLink::SendPhaseRequest() {
  const EFI_STATUS status = Check_PPP_Output();
  if (EFI_ERROR(status)) StatusCodeDebugPrint(u"PPP request not sent: %r\n", status);
}

[[nodiscard]] EFI_STATUS PppoeLink::PPP_LCP_Send() {
  StatusCodeDebugPrint(u"PPP LCP Configure Request\n");
  SendRequest(kLcp);
  return EFI_SUCCESS;
}

void PppoeLink::StartIpcp() {
  StatusCodeDebugPrint(u"!!PPP IPCP Configure Request!!\n");
  phase_ = kIpcp;
  if (ipcp_.state == kInitial) ipcp_.state = kReqSent;
  SendPhaseRequest();
  SetStep(Step::kIpcp);
}

void PppoeLink::StartLcp() {
  StatusCodeDebugPrint(u"!!PPP LCP Configure Request!!\n");
  phase_ = kLcp;
  SendPhaseRequest();
  SetStep(Step::kLcp);
}

// Once LCP is open: the authentication that the peer asked for, or straight on to IPCP.
void PppoeLink::StartAuthentication() {
  if (auth_ == Auth::kChap) {
    StatusCodeDebugPrint(u"!!PPP CHAP Configure Request!!\n");
    phase_ = kChap;
    SetStep(Step::kChap);
  } else if (auth_ == Auth::kPap) {
    StatusCodeDebugPrint(u"!!PPP PAP Configure Request!!\n");
    phase_ = kPap;
    SendPhaseRequest();
    SetStep(Step::kPap);
  } else {
    StartIpcp();
  }
}

[[nodiscard]] EFI_STATUS PppoeLink::PAP_Send_Authenticate() {
  uint8_t request[2 + 2 * kMostCredentialLength];
  size_t size = 0;
  request[size++] = credentials_.nameLength;
  memcpy(request + size, credentials_.name.data(), credentials_.nameLength);
  size += credentials_.nameLength;
  request[size++] = credentials_.passwordLength;
  memcpy(request + size, credentials_.password.data(), credentials_.passwordLength);
  size += credentials_.passwordLength;
  papId_ = ++nextId_;
  papPending_ = true;
  papState_ = kPapRequest;
  requestTries_ = 1;
  StatusCodeDebugPrint(u"PAP Send Authentication\n");
  Send(kPap, kPapRequest, papId_, ViewBytes(request, size));
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS PppoeLink::FailureStatus() const {
  static constexpr const char16_t* kWhy[] = {u"",           u"PPPOE_FAIL\n", u"LCP_FAIL\n",
                                             u"PAP_FAIL\n", u"CHAP_FAIL\n",  u"IPCP_FAIL\n"};
  StatusCodeDebugPrint(kWhy[failure_]);
  return failure_ == kPapFailed || failure_ == kChapFailed ? EFI_INVALID_PARAMETER : EFI_UNSUPPORTED;
}

std::optional<EFI_STATUS> PppoeLink::AdvanceSession(SessionResult& result) {
  if (step_ == Step::kStart) {
    StatusCodeDebugPrint(u"PPPOE Session Phase start\n");
    if (state_ != kSession) return EFI_NOT_READY;
    StartLcp();
    return std::nullopt;
  }
  if (failure_ != kNoFailure) return FailureStatus();
  switch (step_) {
    case Step::kLcp:
      if (lcp_.state == kOpened) StartAuthentication();
      break;
    case Step::kChap:
      if (chapState_ == kChapFailure) {
        Fail(kChapFailed);
        return AdvanceSession(result);
      }
      if (ipcp_.state == kAckRcvd || ipcp_.state == kOpened) SetStep(Step::kChapIpcp);
      break;
    case Step::kChapIpcp:
      if (ipcp_.state != kOpened) break;
      ipcp_.state = kAckSent;
      StartIpcp();
      break;
    case Step::kPap:
      if (papState_ == kPapNak) {
        Fail(kPapFailed);
        return AdvanceSession(result);
      }
      if (ipcp_.state == kAckSent) StartIpcp();
      break;
    case Step::kIpcp:
      if (ipcp_.state != kOpened) break;
      result.local = ipcp_.address;
      result.dns = ipcp_.dns[0];
      StatusCodeDebugPrint(u"!!PPP Connect IpConfig!!\n");
      SetStep(Step::kDone);
      return EFI_SUCCESS;
    default: break;
  }
  return std::nullopt;
}

}  // namespace pppoe
