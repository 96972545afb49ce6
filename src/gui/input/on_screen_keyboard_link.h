// All that the runtime needs of the on-screen keyboard, which is built on top of it.
#pragma once

#include <cstdint>

// Whether the keyboard is shown at that point of the screen and takes the pointer there. Asked at every poll.
bool IsPointerOnKeyboard(int32_t x, int32_t y);

// Hides and stops the keyboard, when the interface ends. Its window is destroyed afterwards, with all the others.
void ReleaseOnScreenKeyboard();
