#include "gui/text/text_colors.h"

#include <algorithm>
#include <optional>

#include "lib/text.h"

namespace {

// Text mode takes the codes from 40 on for backgrounds. Here they are text colours too.
constexpr unsigned kFirstCode = 30;
constexpr gfx::Color kEscapeColors[] = {
    0xFF000000, 0xFFFF0037, 0xFF178918, 0xFFFFF100, 0xFF5BEBE5, 0xFFF421CC, 0xFF08E0E0, 0xFF9E9E9E,
    0xFF101010, 0xFF1010FF, 0xFF10FF10, 0xFF10FFFF, 0xFFFF1010, 0xFFFF10F0, 0xFFFFFF10, 0xFFFFFFFF,
};

constexpr size_t kMaxParameterLength = 8;

// An escape ends in "[intensity;code;background" and 'm'. Any other leaves the colour alone.
std::optional<gfx::Color> ColorOf(std::u16string_view escape) {
  std::u16string_view parameters = escape.substr(escape.find(u'[') + 1);
  if (!parameters.ends_with(u'm')) return std::nullopt;
  parameters.remove_suffix(1);
  if (parameters.size() > kMaxParameterLength || parameters.find_first_not_of(u"0123456789;") != parameters.npos ||
      std::count(parameters.begin(), parameters.end(), u';') < 2)
    return std::nullopt;
  const unsigned row = UnicodeToInteger(&parameters[parameters.find(u';') + 1]) - kFirstCode;
  return kEscapeColors[row < std::size(kEscapeColors) ? row : 0];
}

}  // namespace

gfx::Color TextColors::Advance(size_t units) {
  while (units > 0 && !rest_.empty()) {
    const size_t escape = ColourEscapeLength(rest_);
    if (escape == 0)
      --units;
    else
      color_ = ColorOf(rest_.substr(0, escape)).value_or(color_);
    rest_.remove_prefix(std::max<size_t>(escape, 1));
  }
  return color_;
}
