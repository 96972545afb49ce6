// The firmware's console font.
#pragma once

#include "platform/efi/base.h"

namespace vboard {

inline constexpr size_t kCellWidth = 8, kCellHeight = 19;

struct Glyph {
  CHAR16 character;
  bool known;                  // else it is blank, or the font's replacement sign
  uint8_t cells;               // 1 or 2
  uint16_t rows[kCellHeight];  // bit 0 is the leftmost pixel
};

// Valid until the next call.
const Glyph& FindGlyph(CHAR16 character);

}  // namespace vboard
