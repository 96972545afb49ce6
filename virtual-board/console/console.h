// The board's console: one handle with text input, Input Ex, the key-code protocol and text output.
#pragma once

#include "platform/efi/console.h"
#include "platform/efi/graphics.h"

namespace vboard {

// Names it in the system table, then installs console control. Without a display, text goes nowhere.
void InstallConsole(EFI_GRAPHICS_OUTPUT_PROTOCOL* display);

// Passes on the keys of the system table's present console, which merges all keyboards.
[[nodiscard]] EFI_STATUS InstallKeyboard(EFI_HANDLE& console);
// The key is read before those of the real keyboards. It is lost when many are waiting.
void InjectKey(const EFI_KEY_DATA& key);
// The EFI_KEY of the key that gives this stroke on a US keyboard; 0 when there is none.
uint32_t KeyPosition(const EFI_INPUT_KEY& key);

// The text grid lies in the middle of whatever video mode is set, and nothing here ever changes that mode.
[[nodiscard]] EFI_STATUS InstallTextOutput(EFI_HANDLE& console, EFI_GRAPHICS_OUTPUT_PROTOCOL* display);

// It remembers the mode (text stays visible in graphics mode, since boxes are drawn over the logo) and locks the
// keyboard.
[[nodiscard]] EFI_STATUS InstallConsoleControl();
// While the keyboard is locked, every key is swallowed, the last one of the password too, which unlocks it.
bool SwallowedByLock(const EFI_INPUT_KEY& key);
// Key notifications are held back while it is locked.
bool InputLocked();

}  // namespace vboard
