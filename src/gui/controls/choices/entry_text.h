// What the text of an option can carry besides its words. Boot option names end up here, so nothing is taken on trust.
#pragma once

#include <optional>
#include <string_view>

#include "gfx/color.h"
#include "gui/controls/base/typed_value.h"

// "[:C,04,FF00FF00,FF000000]Safe": the length of the text, its colour and its background, in upper-case hexadecimal.
struct ColorPrefix {
  std::u16string_view text;
  gfx::Color textColor;
  gfx::Color fillColor;
};

// Nothing for a text without a whole prefix, and for null.
std::optional<ColorPrefix> ParseColorPrefix(const CHAR16* text);

// "[:S,06,R,---]Locked": a status or 'N' for none, the length of its text, and its colour. As the last of exactly three
// options it is no option, but speaks about the other two.
bool IsEntryTag(const CHAR16* text);
bool EndsInEntryTag(const OptionList& options);

struct OptionStatus {
  std::u16string_view text;
  gfx::Color color;
};

std::optional<OptionStatus> StatusOf(const OptionList& options);
