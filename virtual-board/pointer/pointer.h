// The board's pointer driver.
#pragma once

#include "platform/efi/base.h"

namespace vboard {

// As QEMU's USB tablet sends it.
struct [[gnu::packed]] TabletReport {
  static constexpr uint8_t kLeft = 1, kRight = 2, kMiddle = 4;
  static constexpr int32_t kRange = 0x8000;

  uint8_t buttons;
  uint16_t x, y;  // in [0, kRange), across the whole screen
  int8_t wheel;   // steps up
};

// Installs the pointer protocol. `listen` is told when its device should start and stop reporting.
[[nodiscard]] EFI_STATUS InstallPointer(void (*listen)(bool on));
// At up to TPL_NOTIFY.
void QueueTabletReport(const TabletReport& report);

// The protocol over the machine's USB tablets. It is there without one too: setup does not start without it.
[[nodiscard]] EFI_STATUS InstallTabletPointer();

}  // namespace vboard
