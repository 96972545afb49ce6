// The board's monitor.
#pragma once

#include "platform/efi/graphics.h"

namespace vboard {

// Takes the first display for the board's console: hides its 1024-wide modes other than 1024 x 768, selects that one,
// and adds the monitor's EDID. Null when the machine has no display.
EFI_GRAPHICS_OUTPUT_PROTOCOL* ClaimDisplay();

// Describes a monitor of that native size, on the display's handle.
[[nodiscard]] EFI_STATUS InstallEdid(EFI_HANDLE display, uint32_t width, uint32_t height);

}  // namespace vboard
