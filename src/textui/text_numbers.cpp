#include "textui/text_numbers.h"

#include "lib/format.h"

namespace {

constexpr uint8_t kNoDigit = UINT8_MAX;

uint8_t DigitValue(CHAR16 character) {
  if (character >= u'0' && character <= u'9') return character - u'0';
  if (character >= u'a' && character <= u'f') return character - u'a' + 10;
  if (character >= u'A' && character <= u'F') return character - u'A' + 10;
  return kNoDigit;
}

uint64_t ReadDigits(const CHAR16* text, uint8_t radix) {
  uint64_t value = 0;
  for (; DigitValue(*text) < radix; ++text) value = value * radix + DigitValue(*text);
  return value;
}

}  // namespace

const CHAR16* FormatTwoDigits(uint32_t number, std::array<CHAR16, 10>& buffer) {
  FormatUnicode(buffer, u"%02d", number);
  return buffer.data();
}

uint64_t TextToNumber(const CHAR16* text, NumberNotation base) {
  switch (base) {
    case NumberNotation::Decimal: return ReadDigits(text, 10);
    case NumberNotation::Hexadecimal: return ReadDigits(text, 16);
    case NumberNotation::SignedDecimal: return *text == u'-' ? -ReadDigits(text + 1, 10) : ReadDigits(text, 10);
  }
  return 0;
}
