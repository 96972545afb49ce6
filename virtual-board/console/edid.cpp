#include <numeric>

#include "platform/bytes.h"
#include "platform/protocol.h"
#include "virtual-board/console/display.h"

namespace vboard {
namespace {

// Twelve bits each of active and blanking pixels, or lines.
struct Extent {
  uint8_t activeLow, blankingLow, highBits;
};

struct Edid {
  uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  uint8_t product[10] = {};
  uint8_t version = 1, revision = 4;
  uint8_t input = 0xA0;  // digital, 8 bits a colour
  uint8_t sizeAndGamma[3] = {};
  uint8_t features = 0x02;  // the first timing is the native one
  uint8_t coloursAndStandardTimings[29] = {};
  uint16_t pixelClock = 0;  // in units of 10 kHz
  Extent horizontal = {}, vertical = {};
  uint8_t rest[65] = {};
  uint8_t checksum = 0;
};
static_assert(sizeof(Edid) == 128 && offsetof(Edid, features) == 0x18 && offsetof(Edid, horizontal) == 0x38);

constinit Edid gEdid;
EFI_EDID_DISCOVERED_PROTOCOL gDiscovered;
EFI_EDID_ACTIVE_PROTOCOL gActive;

Extent MakeExtent(uint32_t active, uint8_t blanking) {
  return {static_cast<uint8_t>(active), blanking, static_cast<uint8_t>(active >> 8 << 4)};
}

}  // namespace

[[nodiscard]] EFI_STATUS InstallEdid(EFI_HANDLE display, uint32_t width, uint32_t height) {
  constexpr uint8_t kBlankPixels = 160, kBlankLines = 30;
  constexpr uint32_t kFramesPerSecond = 60, kClockUnit = 10'000;
  gEdid = {.pixelClock =
               static_cast<uint16_t>((width + kBlankPixels) * (height + kBlankLines) * kFramesPerSecond / kClockUnit),
           .horizontal = MakeExtent(width, kBlankPixels),
           .vertical = MakeExtent(height, kBlankLines)};
  const MutableBytes bytes = MutableBytesOf(gEdid);
  gEdid.checksum = static_cast<uint8_t>(-std::accumulate(bytes.begin(), bytes.end(), 0));
  gDiscovered = {sizeof(gEdid), bytes.data()};
  gActive = {sizeof(gEdid), bytes.data()};
  const EFI_STATUS status = InstallProtocol(display, &gDiscovered);
  return EFI_ERROR(status) ? status : InstallProtocol(display, &gActive);
}

}  // namespace vboard
