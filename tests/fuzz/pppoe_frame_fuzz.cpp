// The input is a received Ethernet frame, given to a link waiting for an offer and to one waiting for a session.
#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/run.h"
#include "tests/host/uefi/status_codes.h"
#include "update/net/pppoe_link.h"

namespace {

using namespace pppoe;

constexpr Mac kClient = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56};

void Check(void*, ByteView frame) {
  if (frame.size() > kFrameCapacity || frame.size() != kHeaderSize + (frame[18] << 8 | frame[19])) {
    host::Fail("a frame went out whose LENGTH does not match its size");
  }
}

uint32_t Random() { return 0x5A5A5A5A; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static const bool poweredOn = (host::PowerOn(), true);
  host::ForgetStatusCodes();  // the link reports what it refuses, and a long run would keep it all
  const ByteView frame(data, size);
  PppoeLink offered(kClient, &Check, nullptr, &Random, "name", "password");
  offered.Discover();
  offered.Receive(frame);
  // The same frame as the confirmation of an offer whose Host-Uniq it carries, if any.
  offered.Receive(frame);
  offered.Tick();
  return 0;
}
