#include "platform/partners/console_control.h"

#include "platform/protocol.h"
#include "virtual-board/console/console.h"

namespace vboard {
namespace {

ConsoleScreenMode gMode = ConsoleScreenMode::Text;

EFIAPI EFI_STATUS GetMode(ConsoleControlProtocol*, ConsoleScreenMode* mode, BOOLEAN* graphicsExists, BOOLEAN* locked) {
  if (!mode) return EFI_INVALID_PARAMETER;
  *mode = gMode;
  if (graphicsExists) *graphicsExists = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>() != nullptr;
  if (locked) *locked = false;
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS SetMode(ConsoleControlProtocol*, ConsoleScreenMode mode) {
  if (mode != ConsoleScreenMode::Text && mode != ConsoleScreenMode::Graphics) return EFI_INVALID_PARAMETER;
  gMode = mode;
  return EFI_SUCCESS;
}

ConsoleControlProtocol gConsoleControl{.GetMode = GetMode, .SetMode = SetMode};

}  // namespace

EFI_STATUS InstallConsoleControl() { return InstallProtocol(&gConsoleControl); }

}  // namespace vboard
