#pragma once

#include <cstdint>
#include <string_view>

namespace gfx {

// Names a typeface. Ids are never reused, and one whose typeface is gone stands for the default, so it cannot dangle.
using TypefaceId = uint32_t;
inline constexpr TypefaceId kDefaultTypeface = 0;

// Pixels from the baseline, downward: the ascent is negative.
struct FontMetrics {
  float ascent = 0;
  float descent = 0;
  float leading = 0;
};

// A typeface at a size. Characters that it lacks come from the fallback typefaces.
struct Font {
  TypefaceId typeface = kDefaultTypeface;
  float size = 12;

  FontMetrics Metrics() const;
  // Whole pixels, so that measuring a text and drawing it character by character agree.
  int Advance(char32_t character) const;
  int Measure(std::u16string_view text) const;
  // False when the character would show as the missing-glyph box.
  bool HasGlyph(char32_t character) const;
};

// Removes the first character, of one unit or two, from a text that is not empty. Half a surrogate pair stays as it is.
char32_t TakeCharacter(std::u16string_view& text);

}  // namespace gfx
