/*
 * Puts the PPPoE filter in front of a fake network card and compares the frames on both sides of
 * it. What a test sends passes the filter and ends in the card's wire; what it puts into arriving
 * comes back through the filter's Receive. A session exists only once StartSession has installed
 * its data as a protocol, and one card serves all the tests, with its queues emptied in between.
 */
#include "virtual-board/network/pppoe_filter.h"

#include <deque>
#include <vector>

#include "platform/protocol.h"
#include "tests/host/support/firmware_fixture.h"
#include "update/net/protocols.h"

namespace {

using Frame = std::vector<uint8_t>;

constexpr uint8_t kClient[6] = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
constexpr uint8_t kServer[6] = {0x52, 0x54, 0x00, 0xAA, 0xBB, 0xCC};
constexpr uint8_t kSessionId[2] = {0x00, 0x07};

// A card that keeps what goes on the wire and hands out what the test lets arrive; what it sent comes back at once.
struct FakeCard {
  // Has to stay the first member: Of turns the protocol pointer straight into a FakeCard.
  EFI_SIMPLE_NETWORK_PROTOCOL snp;
  EFI_SIMPLE_NETWORK_MODE mode;
  std::vector<Frame> wire;
  std::deque<Frame> arriving;
  std::deque<void*> sent;
  // The packet size in force at the moment of sending, which can differ from what the stack sees
  // before and after.
  uint32_t sizeWhenSending = 0;

  static FakeCard& Of(EFI_SIMPLE_NETWORK_PROTOCOL* snp) { return *reinterpret_cast<FakeCard*>(snp); }

  static EFI_STATUS EFIAPI Transmit(EFI_SIMPLE_NETWORK_PROTOCOL* self, UINTN headerSize, UINTN size, void* buffer,
                                    EFI_MAC_ADDRESS*, EFI_MAC_ADDRESS*, uint16_t*) {
    FakeCard& card = Of(self);
    card.sizeWhenSending = card.mode.MaxPacketSize;
    // The card takes finished frames only, so the filter must have built the header already. With
    // the sizes set in TheCard the limit is 14 + 1500 = 1514 bytes.
    if (headerSize != 0 || size > card.mode.MediaHeaderSize + card.mode.MaxPacketSize) return EFI_BUFFER_TOO_SMALL;
    // The wire gets a copy of the bytes, while sent keeps the pointer itself, because the tests
    // check which buffer comes back.
    card.wire.emplace_back(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + size);
    card.sent.push_back(buffer);
    return EFI_SUCCESS;
  }
  static EFI_STATUS EFIAPI Receive(EFI_SIMPLE_NETWORK_PROTOCOL* self, UINTN*, UINTN* size, void* buffer,
                                   EFI_MAC_ADDRESS*, EFI_MAC_ADDRESS*, uint16_t*) {
    FakeCard& card = Of(self);
    if (card.arriving.empty()) return EFI_NOT_READY;
    const Frame frame = card.arriving.front();
    // The frame is gone from the queue before the size check, so a buffer that is too small loses
    // it.
    card.arriving.pop_front();
    if (*size < frame.size()) return EFI_BUFFER_TOO_SMALL;
    // The assignment in the last argument reports the frame's size to the caller and is the number
    // of bytes copied as well.
    memcpy(buffer, frame.data(), *size = frame.size());
    return EFI_SUCCESS;
  }
  // Hands back one buffer per call, oldest first, and null when none is left.
  static EFI_STATUS EFIAPI GetStatus(EFI_SIMPLE_NETWORK_PROTOCOL* self, uint32_t*, void** transmitted) {
    FakeCard& card = Of(self);
    *transmitted = nullptr;
    if (!card.sent.empty()) {
      *transmitted = card.sent.front();
      card.sent.pop_front();
    }
    return EFI_SUCCESS;
  }
};
static_assert(offsetof(FakeCard, snp) == 0);

// The filter keeps the cards it has seen for the rest of the boot, so every test meets the same one.
FakeCard& TheCard() {
  static FakeCard card = [] {
    FakeCard made{};
    made.mode.MediaHeaderSize = 14;
    made.mode.MaxPacketSize = 1500;
    memcpy(made.mode.CurrentAddress.Addr, kClient, 6);
    return made;
  }();
  // The pointer to mode is set here and not in the lambda above, since it must point into the
  // final object. The card's own functions have to be in place before the filter goes over them,
  // and the static makes this happen once.
  static const bool filtered = [] {
    card.snp.Mode = &card.mode;
    card.snp.Transmit = FakeCard::Transmit;
    card.snp.Receive = FakeCard::Receive;
    card.snp.GetStatus = FakeCard::GetStatus;
    vboard::FilterNetworkCard(card.snp);
    return true;
  }();
  (void)filtered;
  // Only the queues are emptied; the packet size that the filter has lowered stays.
  card.wire.clear();
  card.arriving.clear();
  card.sent.clear();
  return card;
}

// Destination, source and type make a 14-byte header. The type goes high byte first, so 0x8864
// becomes 0x88, 0x64.
Frame Ethernet(const uint8_t* to, const uint8_t* from, uint16_t type, const Frame& payload) {
  Frame frame(to, to + 6);
  frame.insert(frame.end(), from, from + 6);
  frame.push_back(static_cast<uint8_t>(type >> 8));
  frame.push_back(static_cast<uint8_t>(type));
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

// Builds a frame as it arrives from the server: 6 bytes of PPPoE header, 2 of PPP protocol, then
// the packet. A lengthBeyond above 0 makes the header claim more bytes than follow.
Frame SessionFrame(const Frame& ip, uint16_t pppProtocol = 0x0021, const uint8_t* from = kServer,
                   const uint8_t* sessionId = kSessionId, size_t lengthBeyond = 0) {
  // The length field counts the PPP protocol as well, so a 4-byte packet gives 6.
  const size_t length = ip.size() + 2 + lengthBeyond;
  Frame payload = {0x11,
                   0x00,
                   sessionId[0],
                   sessionId[1],
                   static_cast<uint8_t>(length >> 8),
                   static_cast<uint8_t>(length),
                   static_cast<uint8_t>(pppProtocol >> 8),
                   static_cast<uint8_t>(pppProtocol)};
  payload.insert(payload.end(), ip.begin(), ip.end());
  return Ethernet(kClient, from, 0x8864, payload);
}

Frame ArpRequest(const Frame& senderIp, const Frame& targetIp) {
  // Ethernet and IPv4, address lengths 6 and 4, operation 1 for a request.
  Frame arp = {0, 1, 8, 0, 6, 4, 0, 1};
  arp.insert(arp.end(), kClient, kClient + 6);
  arp.insert(arp.end(), senderIp.begin(), senderIp.end());
  // The hardware address asked for is not known yet, so it is six zeros.
  arp.insert(arp.end(), 6, 0);
  arp.insert(arp.end(), targetIp.begin(), targetIp.end());
  constexpr uint8_t kBroadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  return Ethernet(kBroadcast, kClient, 0x0806, arp);
}

class PppoeFilter : public FirmwareTest {
 protected:
  PppoeFilter() : card(TheCard()) { EXPECT_EQ(vboard::InstallPppoeFilter(), EFI_SUCCESS); }

  void StartSession() {
    // The whole structure is assigned anew, so a session that an earlier test ended is valid
    // again.
    session = {.valid = 1, .etherType = 0x8864, .versionType = 0x11, .pppProtocol = 0x0021};
    memcpy(session.clientMac, kClient, 6);
    memcpy(session.serverMac, kServer, 6);
    // Copied as bytes, which keeps the identifier in wire order whatever the byte order of the
    // machine.
    memcpy(&session.sessionId, kSessionId, 2);
    ASSERT_EQ(InstallProtocol(&session), EFI_SUCCESS);
  }

  // The header size of 0 says that the frame brings its own Ethernet header.
  EFI_STATUS Send(Frame& frame) {
    return card.snp.Transmit(&card.snp, 0, frame.size(), frame.data(), nullptr, nullptr, nullptr);
  }
  std::optional<Frame> Take() {
    // Larger than the biggest frame the card handles, 1514 bytes, so an empty result is not caused
    // by the buffer.
    Frame frame(1600);
    UINTN size = frame.size();
    if (EFI_ERROR(card.snp.Receive(&card.snp, nullptr, &size, frame.data(), nullptr, nullptr, nullptr))) return {};
    frame.resize(size);
    return frame;
  }
  void* Recycled() {
    void* buffer = nullptr;
    EXPECT_EQ(card.snp.GetStatus(&card.snp, nullptr, &buffer), EFI_SUCCESS);
    return buffer;
  }

  FakeCard& card;
  // Installed by address, so it is static and outlives the fixture. A test can also end the
  // session by changing it in place.
  static inline KovaPppoeData session;
};

TEST_F(PppoeFilter, WithoutASessionTheCardIsOnlySmaller) {
  // 1500 less the 8 bytes that a session puts in front of each packet.
  EXPECT_EQ(card.mode.MaxPacketSize, 1492u) << "what the stack above sees";
  // A full 1500-byte payload, above the 1492 that the stack sees, must still pass when there is
  // nothing to wrap.
  Frame full = Ethernet(kServer, kClient, 0x0800, Frame(1500, 0x5A));
  EXPECT_EQ(Send(full), EFI_SUCCESS);
  EXPECT_EQ(card.sizeWhenSending, 1500u) << "the card checks against its own size";
  EXPECT_EQ(card.mode.MaxPacketSize, 1492u);
  EXPECT_EQ(card.wire, std::vector<Frame>{full});
  EXPECT_EQ(Recycled(), full.data());

  const Frame lcp = SessionFrame({1, 1, 0, 4}, 0xC021);
  card.arriving.push_back(lcp);
  EXPECT_EQ(Take(), lcp);
}

TEST_F(PppoeFilter, ASessionCarriesIpv4BothWays) {
  StartSession();
  // The largest packet that fits: with 8 bytes in front it fills the card's 1500 exactly.
  const Frame ip(1492, 0x45);
  Frame plain = Ethernet(kServer, kClient, 0x0800, ip);
  EFI_MAC_ADDRESS to{};
  memcpy(to.Addr, kServer, 6);
  uint16_t type = 0x0800;
  // The stack leaves the Ethernet header to the card.
  ASSERT_EQ(card.snp.Transmit(&card.snp, 14, plain.size(), plain.data(), nullptr, &to, &type), EFI_SUCCESS);
  ASSERT_EQ(card.wire.size(), 1u);
  // SessionFrame addresses its frame from server to client. This one goes the other way, so both
  // addresses are overwritten.
  Frame expected = SessionFrame(ip);
  std::copy(kServer, kServer + 6, expected.begin());
  std::copy(kClient, kClient + 6, expected.begin() + 6);
  EXPECT_EQ(card.wire[0], expected);
  EXPECT_EQ(Recycled(), plain.data()) << "the stack gets its own buffer back, not the filter's";

  // One byte more would make 1501, which the card cannot carry.
  Frame tooLarge = Ethernet(kServer, kClient, 0x0800, Frame(1493, 0x45));
  EXPECT_EQ(Send(tooLarge), EFI_BUFFER_TOO_SMALL);

  // Unwrapped, the frame loses its 8 bytes and gets the IPv4 type, and its addresses stay.
  card.arriving.push_back(SessionFrame({0x45, 1, 2, 3}));
  EXPECT_EQ(Take(), Ethernet(kClient, kServer, 0x0800, {0x45, 1, 2, 3}));

  // Anything that is not IPv4 of this session from its concentrator reaches the stack as it came.
  const uint8_t stranger[6] = {0x02, 0, 0, 0, 0, 9};
  const uint8_t otherSession[2] = {0x00, 0x08};
  // Each frame is wrong in one way: another PPP protocol, another sender, session 8 instead of 7,
  // and a length one byte beyond the data.
  for (const Frame& other :
       {SessionFrame({1, 1, 0, 4}, 0xC021), SessionFrame({0x45}, 0x0021, stranger),
        SessionFrame({0x45}, 0x0021, kServer, otherSession), SessionFrame({0x45, 1}, 0x0021, kServer, kSessionId, 1)}) {
    card.arriving.push_back(other);
    EXPECT_EQ(Take(), other);
  }

  // Changed in place, with the protocol still installed, so the filter has to look at this flag
  // for each frame.
  session.valid = 0;
  Frame after = Ethernet(kServer, kClient, 0x0800, {0x45});
  EXPECT_EQ(Send(after), EFI_SUCCESS);
  EXPECT_EQ(card.wire.back(), after) << "an ended session wraps nothing";
}

TEST_F(PppoeFilter, ArpIsAnsweredWithTheConcentratorsAddress) {
  StartSession();
  Frame request = ArpRequest({10, 0, 2, 15}, {10, 0, 2, 2});
  ASSERT_EQ(Send(request), EFI_SUCCESS);
  EXPECT_TRUE(card.wire.empty()) << "nothing of it goes on the wire";
  // The card never saw the request, so the filter itself must hand the buffer back, or the stack
  // would wait for it.
  EXPECT_EQ(Recycled(), request.data());

  // Operation 2 is a reply: the server's hardware address stands beside the IP address asked for,
  // and the requester's pair follows.
  Frame answer = {0, 1, 8, 0, 6, 4, 0, 2};
  answer.insert(answer.end(), kServer, kServer + 6);
  answer.insert(answer.end(), {10, 0, 2, 2});
  answer.insert(answer.end(), kClient, kClient + 6);
  answer.insert(answer.end(), {10, 0, 2, 15});
  EXPECT_EQ(Take(), Ethernet(kClient, kServer, 0x0806, answer));

  // Sender and target are the same address. An answer would tell the stack that another machine
  // already uses it.
  Frame probe = ArpRequest({10, 0, 2, 15}, {10, 0, 2, 15});
  ASSERT_EQ(Send(probe), EFI_SUCCESS);
  EXPECT_EQ(Take(), std::nullopt) << "a probe of its own address finds nobody";
}

}  // namespace
