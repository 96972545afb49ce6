// Measuring and wrapping texts for the text screen. Colour escapes and glyph-width codes take no columns.
#pragma once

#include <optional>
#include <string_view>

#include "platform/efi/base.h"
#include "platform/pool.h"

// 0 for a glyph-width code, 2 for a wide glyph, else 1.
UINTN GetGlyphColumns(CHAR16 character);
bool IsWideGlyph(CHAR16 character);
UINTN GetTextColumns(const CHAR16* text);
// How many leading characters of `text` fit. An escape is never cut.
UINTN GetCharsFittingColumns(const CHAR16* text, UINTN columns);

// The text up to its first CR, LF or terminator.
std::u16string_view FirstLineOf(const CHAR16* text);
// Steps over the CR LF, CR or LF that `text` starts with, if any.
const CHAR16* SkipLineEnd(const CHAR16* text);

// Breaks at line ends, and at blanks where a line is too long. Every line of the result ends with LF and starts with
// the colour escape that holds there. Null when out of memory.
PoolPtr<CHAR16> WrapTextToWidth(const CHAR16* text, UINTN width, uint16_t& lineCount);

// The numbers as they stand in the text; those that it leaves out are empty.
struct ColorEscape {
  std::optional<uint8_t> intensity;
  std::optional<uint8_t> foreground;
  std::optional<uint8_t> background;

  uint8_t ApplyTo(uint8_t attribute) const;
};

// The index of the closing 'm' of the escape that `text` starts with; 0 when it starts with none.
UINTN ParseColorEscape(const CHAR16* text, ColorEscape& escape);
