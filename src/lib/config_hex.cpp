#include "lib/config_hex.h"

#include <algorithm>
#include <utility>

#include "lib/text.h"

namespace {

constexpr char kLowerDigits[] = "0123456789abcdef";
constexpr char kUpperDigits[] = "0123456789ABCDEF";

// The sizes of the hexadecimal forms, in bytes.
constexpr size_t NumberTextSize(size_t width) { return (kDigitsPerByte * width + 1) * sizeof(CHAR16); }
constexpr size_t NameTextSize(size_t length) { return (kDigitsPerCharacter * length + 1) * sizeof(CHAR16); }

// Returns the place behind the digits.
CHAR16* PutDigits(CHAR16* text, unsigned value, size_t count, const char* digits) {
  while (count--) *text++ = digits[value >> (4 * count) & 0xF];
  return text;
}

void PutName(CHAR16* text, const CHAR16* name, const char* digits) {
  while (*name) text = PutDigits(text, *name++, kDigitsPerCharacter, digits);
  *text = 0;
}

size_t CountDigits(const CHAR16* text, UINTN* digits) {
  size_t count = 0;
  while (HexDigitValue(text[count]) >= 0) ++count;
  if (digits) *digits = count;
  return count;
}

// Clears the bytes that `count` digits will fill, when there is room for them.
bool PrepareBytes(uint8_t* destination, UINTN* size, size_t count) {
  const UINTN room = std::exchange(*size, (count + 1) / kDigitsPerByte);
  if (*size > room) return false;
  std::fill_n(destination, *size, 0);
  return true;
}

// Stores digits, of which the last is the least significant, in cleared bytes.
void StoreLittleEndian(uint8_t* destination, const CHAR16* text, size_t count) {
  for (size_t i = 0; i < count; ++i) destination[i / 2] |= HexDigitValue(text[count - 1 - i]) << (i % 2 * 4);
}

}  // namespace

int HexDigitValue(CHAR16 character) {
  if (character >= u'0' && character <= u'9') return character - u'0';
  if (character >= u'a' && character <= u'f') return character - u'a' + 10;
  if (character >= u'A' && character <= u'F') return character - u'A' + 10;
  return -1;
}

[[nodiscard]] EFI_STATUS HexToBytesReversed(uint8_t* destination, UINTN* size, const CHAR16* text, UINTN* digits) {
  const size_t count = CountDigits(text, digits);
  if (!PrepareBytes(destination, size, count)) return EFI_BUFFER_TOO_SMALL;
  StoreLittleEndian(destination, text, count);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS HexToNameBytes(uint8_t* destination, UINTN* size, const CHAR16* text, UINTN* digits) {
  const size_t count = CountDigits(text, digits);
  if (!PrepareBytes(destination, size, count)) return EFI_BUFFER_TOO_SMALL;
  for (size_t at = 0; at + kDigitsPerCharacter <= count; at += kDigitsPerCharacter) {
    StoreLittleEndian(destination + at / kDigitsPerByte, text + at, kDigitsPerCharacter);
  }
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS BytesToHexReversed(CHAR16* text, UINTN* textLength, const uint8_t* data, UINTN length,
                                            UINTN end) {
  text[end] = 0;
  *textLength = end + 1;
  for (size_t i = 0; i < std::min(length, end / kDigitsPerByte); ++i) {
    PutDigits(text + end - (i + 1) * kDigitsPerByte, data[i], kDigitsPerByte, kUpperDigits);
  }
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ValueToConfigHex(CHAR16** text, UINTN* textSize, const uint8_t* value, UINTN width) {
  *text = nullptr;
  const bool isText = width > sizeof(uint64_t);
  const PoolPtr<CHAR16> name = isText ? PoolString((width + 1) / sizeof(CHAR16)) : nullptr;
  if (isText && !name) return EFI_OUT_OF_RESOURCES;
  if (isText) memcpy(name.get(), value, width);

  *textSize = isText ? NameTextSize(StrLength(name.get())) : NumberTextSize(width);
  *text = static_cast<CHAR16*>(PoolAllocateZero(*textSize));
  if (!*text) return EFI_OUT_OF_RESOURCES;
  if (UINTN length; !isText) return BytesToHexReversed(*text, &length, value, width, kDigitsPerByte * width);
  PutName(*text, name.get(), kUpperDigits);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS NameToConfigHex(CHAR16* text, UINTN* textSize, const CHAR16* name) {
  const UINTN room = std::exchange(*textSize, NameTextSize(StrLength(name)));
  if (room < *textSize) return EFI_BUFFER_TOO_SMALL;
  PutName(text, name, kLowerDigits);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS BytesToConfigHex(CHAR16* text, const uint8_t* data, UINTN length) {
  for (const uint8_t byte : ViewBytes(data, length)) text = PutDigits(text, byte, kDigitsPerByte, kLowerDigits);
  *text = 0;
  return EFI_SUCCESS;
}
