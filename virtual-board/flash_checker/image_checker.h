// The board's image checker: it accepts a capsule signed for this board's key and model, says what it holds, and writes
// its volume into the flash.
#pragma once

#include "platform/bytes.h"
#include "update/image/image_checker.h"

namespace vboard {

struct CheckerSetup {
  ByteView runningVolume;  // read once, as the checker starts: its facts describe the running firmware
  ByteView publicKey;
  EFI_PHYSICAL_ADDRESS flashAddress;  // of the volume
};

// Installs the interface on a new handle.
[[nodiscard]] EFI_STATUS InstallImageChecker(const CheckerSetup& setup);

}  // namespace vboard
