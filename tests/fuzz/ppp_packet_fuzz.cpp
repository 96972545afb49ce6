// The input is a PPP protocol field and packet, given in a session frame to a link that has just opened LCP.
#include <vector>

#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/run.h"
#include "tests/host/uefi/status_codes.h"
#include "update/net/pppoe_link.h"

namespace {

using namespace pppoe;
using Bytes = std::vector<uint8_t>;

constexpr Mac kClient = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
constexpr Mac kServer = {0x02, 0x00, 0x00, 0xAC, 0x00, 0x01};

// The latest frame the link sent. The entry point reads the link's LCP request back from it.
Bytes last;
void Keep(void*, ByteView frame) {
  // Bytes 18 and 19 are the PPPoE LENGTH, which counts what follows the header, so even padding
  // would fail here.
  if (frame.size() > kFrameCapacity || frame.size() != kHeaderSize + (frame[18] << 8 | frame[19])) {
    host::Fail("a frame went out whose LENGTH does not match its size");
  }
  // In a session frame the protocol field is at 20 and the PPP packet at 22, with its own length
  // at 24. That length counts from 22: a length of 10 needs a frame of 32 bytes.
  if (frame.size() >= 26 && frame[13] == 0x64 && (frame[24] << 8 | frame[25]) + 22u > frame.size()) {
    host::Fail("a PPP packet went out longer than its frame");
  }
  last.assign(frame.begin(), frame.end());
}

// A constant keeps runs repeatable, so an input that fails once fails again.
uint32_t Random() { return 0x5A5A5A5A; }

// Code 0 makes a session frame (0x8864), any other code a discovery frame (0x8863).
Bytes Frame(uint8_t code, const Bytes& payload) {
  Bytes frame(kClient.begin(), kClient.end());
  frame.insert(frame.end(), kServer.begin(), kServer.end());
  const uint8_t type = code == 0 ? 0x64 : 0x63;
  // Session 0x1234 once there is one.
  const uint8_t high = code == kPado ? 0 : 0x12, low = code == kPado ? 0 : 0x34;
  frame.insert(frame.end(), {0x88, type, 0x11, code, high, low, uint8_t(payload.size() >> 8), uint8_t(payload.size())});
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

// The list ends in a Host-Uniq header that announces 4 bytes, so hostUniq must hold exactly 4.
Bytes Tags(const Bytes& hostUniq) {
  Bytes tags{0x01, 0x01, 0, 4, 'B', 'I', 'O', 'S', 0x01, 0x02, 0, 1, 'a', 0x01, 0x03, 0, 4};
  tags.insert(tags.end(), hostUniq.begin(), hostUniq.end());
  return tags;
}

// The length covers the 4 header bytes and is written in one byte, so data may hold at most 251
// bytes; 5 bytes give a length of 9.
Bytes Ppp(uint16_t protocol, uint8_t code, uint8_t id, const Bytes& data) {
  Bytes packet{uint8_t(protocol >> 8), uint8_t(protocol), code, id, 0, uint8_t(data.size() + 4)};
  packet.insert(packet.end(), data.begin(), data.end());
  return packet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static const bool poweredOn = (host::PowerOn(), true);
  host::ForgetStatusCodes();  // the link reports what it refuses, and a long run would keep it all
  PppoeLink link(kClient, &Keep, nullptr, &Random, "name", "password");
  link.Discover();
  link.Receive(Frame(kPado, Tags({1, 0, 0, 0})));
  link.Receive(Frame(kPads, Tags({2, 0, 0, 0})));
  SessionResult result;
  link.AdvanceSession(result);
  // The options start at 26, after code, identifier and length. They are copied now because Keep
  // overwrites last with the next frame sent.
  const Bytes request(last.begin() + 26, last.end());
  const uint8_t requestId = last[23];
  // LCP opens only when both sides are acknowledged: this is the server's own request, and the
  // next line acknowledges the link's, repeating its identifier and options unchanged.
  link.Receive(Frame(0, Ppp(kLcp, 1, 9, {3, 5, 0xC2, 0x23, 5})));
  link.Receive(Frame(0, Ppp(kLcp, 2, requestId, request)));
  link.AdvanceSession(result);
  if (link.LcpState() != kOpened) host::Fail("the fixture did not open LCP");

  // The input brings its own protocol field and lengths, so it bypasses Ppp, and lengths that do
  // not fit reach the link.
  link.Receive(Frame(0, Bytes(data, data + size)));
  link.Tick();
  link.AdvanceSession(result);
  return 0;
}
