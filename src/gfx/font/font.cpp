/*
 * Splits UTF-16 text into characters and measures a text as the sum of their advances.
 */
#include "gfx/font/font.h"

namespace gfx {
namespace {

constexpr char16_t kHighSurrogates = 0xD800;
constexpr char16_t kLowSurrogates = 0xDC00;
constexpr char32_t kSurrogatesPerHalf = 0x400;
constexpr char32_t kFirstPairedCharacter = 0x10000;

// A unit below the range wraps to a huge number, so one comparison tests both ends.
bool IsAmong(char32_t unit, char16_t surrogates) { return unit - surrogates < kSurrogatesPerHalf; }

}  // namespace

int Font::Measure(std::u16string_view text) const {
  int width = 0;
  while (!text.empty()) width += Advance(TakeCharacter(text));
  return width;
}

char32_t TakeCharacter(std::u16string_view& text) {
  const char32_t first = text.front();
  text.remove_prefix(1);
  if (!IsAmong(first, kHighSurrogates) || text.empty() || !IsAmong(text.front(), kLowSurrogates)) return first;
  const char32_t second = text.front();
  text.remove_prefix(1);
  // 0xD83D 0xDE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
  return kFirstPairedCharacter + (first - kHighSurrogates) * kSurrogatesPerHalf + (second - kLowSurrogates);
}

}  // namespace gfx
