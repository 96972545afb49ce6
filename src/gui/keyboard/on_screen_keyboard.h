// The bridge that lets the board's on-screen keyboard live in a window of the interface. Nothing is set up before its
// first use. Two reasons keep the keyboard up, each on its own: the user's toggle, and a field's request.
#pragma once

#include "gui/input/on_screen_keyboard_link.h"
#include "platform/efi/base.h"

class CKeyboardWindow;

enum class KeyboardRequest { AsItIs = 0, Digits = 1, HexDigits = 2, Text = 3 };

// These three give EFI_NOT_FOUND on a board without such a keyboard, and when there is no memory for its window.
[[nodiscard]] EFI_STATUS EnsureOnScreenKeyboard();
[[nodiscard]] EFI_STATUS ToggleOnScreenKeyboard();
[[nodiscard]] EFI_STATUS ShowOnScreenKeyboard(KeyboardRequest request);
// Withdraws the request. A keyboard that the user switched on stays.
void HideOnScreenKeyboard();

bool IsOnScreenKeyboardShown();
// Puts a keyboard that is shown above the pages again.
void RaiseOnScreenKeyboard();

// Null before the first use.
CKeyboardWindow* GetKeyboardWindow();
bool IsKeyboardWindowPressed();
