// The values that controls show and edit, and their texts. A text is null when memory is short.
#pragma once

#include <algorithm>
#include <optional>
#include <string_view>
#include <variant>

#include "platform/bytes.h"
#include "platform/vector.h"

enum class ValueKind : int32_t {
  None = 0,
  UInt8 = 101,
  UInt16 = 102,
  UInt32 = 103,
  UInt64 = 104,
  Text = 105,
  OptionText = 106,
  Flag = 107,  // one byte
  Date = 108,  // an EFI_TIME, as are the two kinds of time
  Time = 109,
  Int8 = 110,
  Int16 = 111,
  Int32 = 112,
  Int64 = 113,
  Password = 114,
  ReadOnlyText = 115,
  ShortTime = 116,  // without the seconds
  LiveText = 117,   // a reading shown beside a setting
  IdList = 202,     // uint16_t after uint16_t
};

enum class NumberBase : uint8_t { Signed = 0, Unsigned = 0x10, Hex = 0x20 };

// What a control is given to show: the bytes of a value of its kind. Empty for none, and when memory is short.
// Whatever is read past its end is zero.
using ItemData = Vector<uint8_t>;

ItemData CopyItemData(ByteView bytes);
ItemData TextData(const CHAR16* text);
template <class T>
ItemData ValueData(const T& value) {
  return CopyItemData(BytesOf(value));
}

// From at most `size` bytes, and zeros behind them.
template <class T>
T ReadPadded(ByteView bytes, size_t size = sizeof(T)) {
  T value{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), size), MutableBytesOf(value).begin());
  return value;
}

// What a control may be set to.

struct TextLimits {
  uint16_t minimumLength = 0;
  uint16_t maximumLength = 0;
};

// The limits are values of the control's kind, as ReadNumericValue gives them.
struct NumberRange {
  uint64_t minimum = 0;
  uint64_t maximum = 0;
  uint64_t step = 0;
  NumberBase base = NumberBase::Signed;
};

struct OptionList {
  Vector<PoolPtr<CHAR16>> entries;  // an entry may be null
  PoolPtr<CHAR16> title;
};

using ControlValue = std::variant<std::monostate, TextLimits, NumberRange, OptionList>;

// The alternative is the value's style, which says what it owns: the option texts, or nothing.
inline void FreeTypedValue(ControlValue& value) { value = std::monostate{}; }

// Conversions

bool IsNumericKind(ValueKind kind);
bool IsSignedKind(ValueKind kind);

// Sign-extended for the signed kinds; nothing for a kind that is no number.
std::optional<uint64_t> ReadNumericValue(ByteView value, ValueKind kind);

// Null for a kind without a text.
PoolPtr<CHAR16> ValueToText(ByteView value, ValueKind kind, NumberBase base = NumberBase::Signed);
PoolPtr<CHAR16> NumberToText(uint64_t number, NumberBase base);
PoolPtr<CHAR16> TimeToText(const EFI_TIME& time, bool withoutSeconds);

// A number takes eight bytes, whatever its kind. Empty for a kind that cannot be typed, and for bad hexadecimal.
ItemData TextToValue(const CHAR16* text, ValueKind kind, NumberBase base);
// Nothing unless every character is a hexadecimal digit.
std::optional<uint64_t> HexTextToValue(std::u16string_view text);

// The length of the number's text, except that 0 has no digits.
uint16_t CountValueDigits(uint64_t number, NumberBase base);
