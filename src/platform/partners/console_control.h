// The board's console driver: says whether the display currently belongs to the text console or to graphics, and
// locks the keyboard.
#pragma once

#include "platform/efi/base.h"

enum class ConsoleScreenMode : uint32_t { Text = 0, Graphics = 1 };

struct ConsoleControlProtocol {
  static constexpr EFI_GUID kGuid = "F42F7782-012E-4C12-9956-49F94304F721"_guid;

  // `graphicsExists` and `inputLocked` may be null.
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetMode)(ConsoleControlProtocol* self, ConsoleScreenMode* mode,
                                            BOOLEAN* graphicsExists, BOOLEAN* inputLocked);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetMode)(ConsoleControlProtocol* self, ConsoleScreenMode mode);
  // Until the password is typed, keys reach nobody. There is no other way to unlock.
  EFI_NODISCARD EFI_STATUS(EFIAPI* LockStdIn)(ConsoleControlProtocol* self, const CHAR16* password);
};
