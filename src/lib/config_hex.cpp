#include "lib/config_hex.h"

#include <algorithm>
#include <array>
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

// The value of each character below 128 as a hexadecimal digit, or -1: stores run to many KiB of digits.
constexpr std::array<int8_t, 128> kDigitValues = [] {
  std::array<int8_t, 128> values{};
  std::fill(values.begin(), values.end(), -1);
  for (int8_t digit = 0; digit < 16; ++digit) values[kLowerDigits[digit]] = values[kUpperDigits[digit]] = digit;
  return values;
}();

size_t CountDigits(const CHAR16* text, UINTN* digits) {
  size_t count = 0;
  while (HexDigitValue(text[count]) >= 0) ++count;
  if (digits) *digits = count;
  return count;
}

// Fails, and reports the bytes needed, when `count` digits do not fit.
bool RoomForDigits(UINTN* size, size_t count) {
  const UINTN room = std::exchange(*size, (count + 1) / kDigitsPerByte);
  return *size <= room;
}

// Stores digits, of which the last is the least significant, a byte for each pair; a lone first digit makes a byte.
void StoreLittleEndian(uint8_t* destination, const CHAR16* text, size_t count) {
  for (const CHAR16* pair = text + count; pair - text >= 2; pair -= 2) {
    *destination++ = uint8_t(HexDigitValue(pair[-2]) << 4 | HexDigitValue(pair[-1]));
  }
  if (count % 2) *destination = uint8_t(HexDigitValue(text[0]));
}

}  // namespace

int HexDigitValue(CHAR16 character) { return character < kDigitValues.size() ? kDigitValues[character] : -1; }

[[nodiscard]] EFI_STATUS HexToBytesReversed(uint8_t* destination, UINTN* size, const CHAR16* text, UINTN* digits) {
  const size_t count = CountDigits(text, digits);
  if (!RoomForDigits(size, count)) return EFI_BUFFER_TOO_SMALL;
  StoreLittleEndian(destination, text, count);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS HexToNameBytes(uint8_t* destination, UINTN* size, const CHAR16* text, UINTN* digits) {
  const size_t count = CountDigits(text, digits);
  if (!RoomForDigits(size, count)) return EFI_BUFFER_TOO_SMALL;
  std::fill_n(destination, *size, 0);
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
