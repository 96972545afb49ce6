// While a PPPoE session is up on a card (as its KovaPppoeData says), IPv4 frames that the stack sends leave in session
// frames to the access concentrator, IPv4 session frames from it arrive as plain Ethernet frames, and ARP for any
// address is answered here with the concentrator's address. The session's own frames pass either way untouched.
#include "virtual-board/network/pppoe_filter.h"

#include <algorithm>
#include <optional>

#include "platform/bytes.h"
#include "platform/events.h"
#include "platform/protocol.h"
#include "update/net/protocols.h"
#include "virtual-board/log/log.h"

namespace vboard {
namespace {

constexpr uint16_t kIpv4Type = 0x0800;
constexpr uint16_t kArpType = 0x0806;
constexpr uint16_t kSessionType = 0x8864;
constexpr uint16_t kPppIpv4 = 0x0021;
constexpr size_t kEthernetHeader = 14;
constexpr size_t kSessionHeader = kEthernetHeader + 8;  // PPPoE header and the PPP protocol field
constexpr uint32_t kSessionMtu = 1492;
constexpr size_t kFrameRoom = 1536;
constexpr size_t kArpFrame = kEthernetHeader + 28;

constexpr size_t kMaxCards = 4;
constexpr size_t kSendSlots = 16;
constexpr size_t kQueued = 8;

struct SendSlot {
  void* theirs;  // the caller's buffer, which the card's status hands back in place of this one
  uint8_t frame[kFrameRoom];
};

// A small ring of fixed capacity; a push to a full one fails.
template <class T, size_t N>
struct Ring {
  T items[N];
  size_t first = 0;
  size_t count = 0;

  bool Push(const T& item) {
    if (count == N) return false;
    items[(first + count++) % N] = item;
    return true;
  }
  bool Pop(T& item) {
    if (count == 0) return false;
    item = items[first];
    Drop();
    return true;
  }
  const T& Front() const { return items[first]; }
  void Drop() {
    first = (first + 1) % N;
    --count;
  }
};

struct ArpReply {
  uint8_t frame[kArpFrame];
};

struct FilteredCard {
  EFI_SIMPLE_NETWORK_PROTOCOL* card;
  EFI_SIMPLE_NETWORK_PROTOCOL own;  // the card's members, as it installed them
  uint32_t fullSize;                // the card's own largest packet
  SendSlot slots[kSendSlots];
  bool slotBusy[kSendSlots];
  Ring<void*, kQueued> sentHere;  // buffers of frames answered without the wire, for the status to hand back
  Ring<ArpReply, kQueued> replies;
};

struct FilterState {
  FilteredCard cards[kMaxCards];
  size_t cardCount;
  const KovaPppoeData* session;
};
constinit FilterState gFilter{};

uint16_t Read16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }
void Write16(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value >> 8);
  bytes[1] = static_cast<uint8_t>(value);
}
bool SameMac(const uint8_t* a, const uint8_t* b) { return memcmp(a, b, 6) == 0; }

FilteredCard* FilterOf(EFI_SIMPLE_NETWORK_PROTOCOL* card) {
  for (size_t index = 0; index < gFilter.cardCount; ++index)
    if (gFilter.cards[index].card == card) return &gFilter.cards[index];
  return nullptr;
}

// The session, when it runs on this card.
const KovaPppoeData* SessionOn(const FilteredCard& filtered) {
  const KovaPppoeData* session = gFilter.session;
  if (!session || !session->valid) return nullptr;
  return SameMac(session->clientMac, filtered.card->Mode->CurrentAddress.Addr) ? session : nullptr;
}

// The card checks sizes against its mode, which tells everyone above a smaller size; for the card's own calls
// the real one is put back.
class CardSize {
 public:
  explicit CardSize(FilteredCard& filtered) : filtered_(filtered) {
    filtered_.card->Mode->MaxPacketSize = filtered_.fullSize;
  }
  ~CardSize() { filtered_.card->Mode->MaxPacketSize = std::min(filtered_.fullSize, kSessionMtu); }
  CardSize(const CardSize&) = delete;

 private:
  FilteredCard& filtered_;
};

[[nodiscard]] EFI_STATUS EFIAPI FilterInitialize(EFI_SIMPLE_NETWORK_PROTOCOL* card, UINTN extraReceive,
                                                 UINTN extraTransmit) {
  FilteredCard& filtered = *FilterOf(card);
  CardSize size(filtered);
  return filtered.own.Initialize(card, extraReceive, extraTransmit);
}

[[nodiscard]] EFI_STATUS EFIAPI FilterReset(EFI_SIMPLE_NETWORK_PROTOCOL* card, BOOLEAN extendedVerification) {
  FilteredCard& filtered = *FilterOf(card);
  CardSize size(filtered);
  return filtered.own.Reset(card, extendedVerification);
}

// An ARP request for another address gets the concentrator's MAC, which is where every address lies.
void AnswerArp(FilteredCard& filtered, ByteView frame, const KovaPppoeData& session) {
  if (frame.size() < kArpFrame) return;
  const uint8_t* arp = frame.data() + kEthernetHeader;
  const bool ipv4Request =
      Read16(arp) == 1 && Read16(arp + 2) == kIpv4Type && arp[4] == 6 && arp[5] == 4 && Read16(arp + 6) == 1;
  const uint8_t* senderMac = arp + 8;
  const uint8_t* senderIp = arp + 14;
  const uint8_t* targetIp = arp + 24;
  if (!ipv4Request || memcmp(senderIp, targetIp, 4) == 0) return;  // a probe of its own address
  ArpReply reply{};
  uint8_t* out = reply.frame;
  memcpy(out, senderMac, 6);
  memcpy(out + 6, session.serverMac, 6);
  Write16(out + 12, kArpType);
  uint8_t* answer = out + kEthernetHeader;
  Write16(answer, 1);
  Write16(answer + 2, kIpv4Type);
  answer[4] = 6;
  answer[5] = 4;
  Write16(answer + 6, 2);
  memcpy(answer + 8, session.serverMac, 6);
  memcpy(answer + 14, targetIp, 4);
  memcpy(answer + 18, senderMac, 6);
  memcpy(answer + 24, senderIp, 4);
  filtered.replies.Push(reply);
}

[[nodiscard]] EFI_STATUS SendInSession(FilteredCard& filtered, ByteView frame, void* buffer,
                                       const KovaPppoeData& session) {
  const size_t payload = frame.size() - kEthernetHeader;
  if (payload > kSessionMtu) return EFI_BUFFER_TOO_SMALL;
  size_t index = 0;
  while (index < kSendSlots && filtered.slotBusy[index]) ++index;
  if (index == kSendSlots) return EFI_NOT_READY;  // as a card with a full ring says
  SendSlot& slot = filtered.slots[index];
  uint8_t* out = slot.frame;
  memcpy(out, session.serverMac, 6);
  memcpy(out + 6, session.clientMac, 6);
  Write16(out + 12, kSessionType);
  out[14] = session.versionType;
  out[15] = session.code;
  memcpy(out + 16, &session.sessionId, 2);  // kept in wire order
  Write16(out + 18, static_cast<uint16_t>(payload + 2));
  Write16(out + 20, kPppIpv4);
  memcpy(out + kSessionHeader, frame.data() + kEthernetHeader, payload);
  slot.theirs = buffer;
  filtered.slotBusy[index] = true;
  CardSize size(filtered);
  const EFI_STATUS status =
      filtered.own.Transmit(filtered.card, 0, kSessionHeader + payload, out, nullptr, nullptr, nullptr);
  if (EFI_ERROR(status)) filtered.slotBusy[index] = false;
  return status;
}

[[nodiscard]] EFI_STATUS EFIAPI FilterTransmit(EFI_SIMPLE_NETWORK_PROTOCOL* card, UINTN headerSize, UINTN size,
                                               void* buffer, EFI_MAC_ADDRESS* source, EFI_MAC_ADDRESS* destination,
                                               uint16_t* protocol) {
  FilteredCard& filtered = *FilterOf(card);
  const KovaPppoeData* session = SessionOn(filtered);
  if (!session || !buffer || size < kEthernetHeader) {
    CardSize full(filtered);
    return filtered.own.Transmit(card, headerSize, size, buffer, source, destination, protocol);
  }
  auto* bytes = static_cast<uint8_t*>(buffer);
  if (headerSize != 0) {  // the header is left to the card, that is to us
    if (headerSize != kEthernetHeader || !destination || !protocol) return EFI_INVALID_PARAMETER;
    memcpy(bytes, destination->Addr, 6);
    memcpy(bytes + 6, source ? source->Addr : card->Mode->CurrentAddress.Addr, 6);
    Write16(bytes + 12, *protocol);
  }
  const ByteView frame = ViewBytes(bytes, size);
  switch (Read16(bytes + 12)) {
    case kIpv4Type: return SendInSession(filtered, frame, buffer, *session);
    case kArpType:
      AnswerArp(filtered, frame, *session);
      return filtered.sentHere.Push(buffer) ? EFI_SUCCESS : EFI_NOT_READY;
    default: {
      CardSize full(filtered);
      return filtered.own.Transmit(card, 0, size, buffer, nullptr, nullptr, nullptr);
    }
  }
}

[[nodiscard]] EFI_STATUS EFIAPI FilterGetStatus(EFI_SIMPLE_NETWORK_PROTOCOL* card, uint32_t* interruptStatus,
                                                void** transmitted) {
  FilteredCard& filtered = *FilterOf(card);
  const EFI_STATUS status = filtered.own.GetStatus(card, interruptStatus, transmitted);
  if (EFI_ERROR(status) || !transmitted) return status;
  if (!*transmitted) {
    filtered.sentHere.Pop(*transmitted);
    return status;
  }
  for (size_t index = 0; index < kSendSlots; ++index) {
    if (filtered.slotBusy[index] && *transmitted == filtered.slots[index].frame) {
      *transmitted = filtered.slots[index].theirs;
      filtered.slotBusy[index] = false;
      break;
    }
  }
  return status;
}

// The IPv4 packet in a session frame from the concentrator, or nothing for any other frame.
std::optional<ByteView> SessionPacket(ByteView frame, const KovaPppoeData& session) {
  if (frame.size() < kSessionHeader) return std::nullopt;
  const uint8_t* bytes = frame.data();
  const size_t length = Read16(bytes + 18);
  const bool ours = Read16(bytes + 12) == kSessionType && bytes[14] == session.versionType &&
                    bytes[15] == session.code && memcmp(bytes + 16, &session.sessionId, 2) == 0 &&
                    SameMac(bytes, session.clientMac) && SameMac(bytes + 6, session.serverMac);
  if (!ours || length < 2 || 20 + length > frame.size() || Read16(bytes + 20) != kPppIpv4) return std::nullopt;
  return frame.subspan(kSessionHeader, length - 2);
}

[[nodiscard]] EFI_STATUS Deliver(ByteView frame, UINTN* headerSize, UINTN* size, void* buffer, EFI_MAC_ADDRESS* source,
                                 EFI_MAC_ADDRESS* destination, uint16_t* protocol) {
  if (*size < frame.size()) {
    *size = frame.size();
    return EFI_BUFFER_TOO_SMALL;
  }
  memcpy(buffer, frame.data(), frame.size());
  *size = frame.size();
  if (headerSize) *headerSize = kEthernetHeader;
  if (destination) {
    *destination = {};
    memcpy(destination->Addr, frame.data(), 6);
  }
  if (source) {
    *source = {};
    memcpy(source->Addr, frame.data() + 6, 6);
  }
  if (protocol) *protocol = Read16(frame.data() + 12);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS EFIAPI FilterReceive(EFI_SIMPLE_NETWORK_PROTOCOL* card, UINTN* headerSize, UINTN* size,
                                              void* buffer, EFI_MAC_ADDRESS* source, EFI_MAC_ADDRESS* destination,
                                              uint16_t* protocol) {
  FilteredCard& filtered = *FilterOf(card);
  const KovaPppoeData* session = SessionOn(filtered);
  if (!session) {
    CardSize full(filtered);
    return filtered.own.Receive(card, headerSize, size, buffer, source, destination, protocol);
  }
  if (!size || !buffer) return EFI_INVALID_PARAMETER;
  if (filtered.replies.count) {
    const ArpReply& reply = filtered.replies.Front();
    const EFI_STATUS status =
        Deliver(ViewBytes(reply.frame, kArpFrame), headerSize, size, buffer, source, destination, protocol);
    if (!EFI_ERROR(status)) filtered.replies.Drop();
    return status;
  }
  uint8_t frame[kFrameRoom];
  UINTN received = sizeof frame;
  EFI_STATUS status;
  {
    CardSize full(filtered);
    status = filtered.own.Receive(card, nullptr, &received, frame, nullptr, nullptr, nullptr);
  }
  if (EFI_ERROR(status)) return status;
  const ByteView bytes = ViewBytes(frame, received);
  const std::optional<ByteView> packet = SessionPacket(bytes, *session);
  if (!packet) return Deliver(bytes, headerSize, size, buffer, source, destination, protocol);
  uint8_t plain[kFrameRoom];
  memcpy(plain, session->clientMac, 6);
  memcpy(plain + 6, session->serverMac, 6);
  Write16(plain + 12, kIpv4Type);
  memcpy(plain + kEthernetHeader, packet->data(), packet->size());
  return Deliver(ViewBytes(plain, kEthernetHeader + packet->size()), headerSize, size, buffer, source, destination,
                 protocol);
}

EFIAPI void OnCardAppeared(EFI_EVENT, void*) {
  for (EFI_HANDLE handle : HandlesWith<EFI_SIMPLE_NETWORK_PROTOCOL>())
    if (auto* card = HandleProtocol<EFI_SIMPLE_NETWORK_PROTOCOL>(handle)) FilterNetworkCard(*card);
}

EFIAPI void OnSessionPublished(EFI_EVENT, void*) { gFilter.session = LocateProtocol<KovaPppoeData>(); }

}  // namespace

void FilterNetworkCard(EFI_SIMPLE_NETWORK_PROTOCOL& card) {
  if (FilterOf(&card) || !card.Mode) return;
  if (gFilter.cardCount == kMaxCards) return;
  FilteredCard* filtered = &gFilter.cards[gFilter.cardCount++];
  *filtered = {};
  filtered->card = &card;
  filtered->own = card;
  filtered->fullSize = card.Mode->MaxPacketSize;
  card.Mode->MaxPacketSize = std::min(filtered->fullSize, kSessionMtu);
  card.Initialize = FilterInitialize;
  card.Reset = FilterReset;
  card.GetStatus = FilterGetStatus;
  card.Transmit = FilterTransmit;
  card.Receive = FilterReceive;
  Log(u"network card filtered for PPPoE");
}

[[nodiscard]] EFI_STATUS InstallPppoeFilter() {
  Event cards;
  EFI_STATUS status = cards.WatchProtocol(EFI_SIMPLE_NETWORK_PROTOCOL::kGuid, OnCardAppeared);
  if (EFI_ERROR(status)) return status;
  Event sessions;
  status = sessions.WatchProtocol(KovaPppoeData::kGuid, OnSessionPublished);
  if (EFI_ERROR(status)) return status;
  cards.release();
  sessions.release();
  OnCardAppeared(nullptr, nullptr);
  OnSessionPublished(nullptr, nullptr);
  return EFI_SUCCESS;
}

}  // namespace vboard
