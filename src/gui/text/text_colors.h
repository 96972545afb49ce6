#pragma once

#include <string_view>

#include "gfx/color.h"

// Follows a text with colour escapes while its stripped copy is drawn.
class TextColors {
 public:
  TextColors(std::u16string_view source, gfx::Color color) : rest_(source), color_(color) {}

  // Moves on by `units` of the stripped text, and answers the colour of the last.
  gfx::Color Advance(size_t units);
  gfx::Color Current() const { return color_; }

 private:
  std::u16string_view rest_;
  gfx::Color color_;
};
