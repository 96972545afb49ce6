#pragma once

#include "gui/keyboard/keyboard_window.h"

// Carries out a Blt of the keyboard's on the picture in its window. `transfer` is on the screen, and is clipped to the
// keyboard's `area`; `buffer` holds its rows one after the other.
void BltToKeyboard(CKeyboardWindow& window, const gfx::IntRect& area, const gfx::Pixel* buffer,
                   const gfx::IntRect& transfer);
void BltFromKeyboard(const CKeyboardWindow& window, const gfx::IntRect& area, gfx::Pixel* buffer,
                     const gfx::IntRect& transfer);
