#include "platform/partners/console_control.h"

#include "platform/protocol.h"
#include "virtual-board/console/console.h"

namespace vboard {
namespace {

ConsoleScreenMode gMode = ConsoleScreenMode::Text;

constexpr size_t kLongestPassword = 32;

struct InputLock {
  CHAR16 password[kLongestPassword + 1] = {};
  size_t typed = 0;  // how much of the password came last, in order
};

InputLock gLock;

bool IsLocked() { return gLock.password[0] != 0; }

EFIAPI EFI_STATUS GetMode(ConsoleControlProtocol*, ConsoleScreenMode* mode, BOOLEAN* graphicsExists, BOOLEAN* locked) {
  if (!mode) return EFI_INVALID_PARAMETER;
  *mode = gMode;
  if (graphicsExists) *graphicsExists = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>() != nullptr;
  if (locked) *locked = IsLocked();
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS SetMode(ConsoleControlProtocol*, ConsoleScreenMode mode) {
  if (mode != ConsoleScreenMode::Text && mode != ConsoleScreenMode::Graphics) return EFI_INVALID_PARAMETER;
  gMode = mode;
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS LockStdIn(ConsoleControlProtocol*, const CHAR16* password) {
  if (!password || !password[0]) return EFI_INVALID_PARAMETER;
  InputLock lock;
  for (size_t at = 0; password[at]; ++at) {
    if (at == kLongestPassword) return EFI_INVALID_PARAMETER;
    lock.password[at] = password[at];
  }
  gLock = lock;
  return EFI_SUCCESS;
}

ConsoleControlProtocol gConsoleControl{.GetMode = GetMode, .SetMode = SetMode, .LockStdIn = LockStdIn};

}  // namespace

bool SwallowedByLock(const EFI_INPUT_KEY& key) {
  if (!IsLocked()) return false;
  if (key == EFI_INPUT_KEY{}) return true;  // a change of the toggle keys alone
  const CHAR16* password = gLock.password;
  if (key.UnicodeChar == password[gLock.typed])
    ++gLock.typed;
  else
    gLock.typed = key.UnicodeChar == password[0] ? 1 : 0;
  if (password[gLock.typed] == 0) gLock = {};
  return true;
}

bool InputLocked() { return IsLocked(); }

[[nodiscard]] EFI_STATUS InstallConsoleControl() { return InstallProtocol(&gConsoleControl); }

}  // namespace vboard
