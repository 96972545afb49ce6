#pragma once

#include "virtual-board/on_screen_keyboard/key_map.h"

namespace vboard {

struct KeyboardState {
  Modifiers modifiers;
  const ScreenKey* hovered = nullptr;
  const ScreenKey* pressed = nullptr;  // it looks so while it is hovered too
};

// Paints the part `area` of the keyboard's picture into `pixels`, which are as large as that part.
void PaintKeyboard(const KeyMap& map, const KeyboardState& state, const gfx::IntRect& area,
                   EFI_GRAPHICS_OUTPUT_BLT_PIXEL* pixels);

}  // namespace vboard
