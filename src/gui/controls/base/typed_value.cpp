#include "gui/controls/base/typed_value.h"

#include "lib/config_hex.h"
#include "lib/format.h"
#include "lib/text.h"

namespace {

constexpr size_t kLongestNumber = 20;  // characters

// 0 for a kind that is no number.
size_t SizeOfNumber(ValueKind kind) {
  switch (kind) {
    case ValueKind::UInt8:
    case ValueKind::Int8: return sizeof(uint8_t);
    case ValueKind::UInt16:
    case ValueKind::Int16: return sizeof(uint16_t);
    case ValueKind::UInt32:
    case ValueKind::Int32: return sizeof(uint32_t);
    case ValueKind::UInt64:
    case ValueKind::Int64: return sizeof(uint64_t);
    default: return 0;
  }
}

bool IsTypedText(ValueKind kind) {
  return kind == ValueKind::Text || kind == ValueKind::OptionText || kind == ValueKind::Password;
}

using NumberText = std::span<CHAR16, kLongestNumber + 1>;

// Returns the length. The most negative number too comes out whole.
size_t Int64ToDecimalText(int64_t number, NumberText text) { return FormatUnicode(text, u"%ld", number); }

// Returns the length.
size_t WriteNumber(uint64_t number, NumberBase base, NumberText text) {
  constexpr uint64_t kTen = 10;
  switch (base) {
    case NumberBase::Signed: return Int64ToDecimalText(static_cast<int64_t>(number), text);
    case NumberBase::Hex: return FormatUnicode(text, u"%lX", number);
    // The formatter has no unsigned conversion; without its last digit, every number is a positive one.
    case NumberBase::Unsigned:
      return number < kTen ? FormatUnicode(text, u"%d", number)
                           : FormatUnicode(text, u"%ld%d", number / kTen, number % kTen);
  }
  return text[0] = 0;
}

// Blanks, a sign, and digits up to the first other character. Too large a number wraps.
uint64_t DecimalTextToValue(const CHAR16* text) {
  while (*text == u' ') ++text;
  const bool negative = *text == u'-';
  if (negative || *text == u'+') ++text;
  uint64_t value = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) value = value * 10 + (*text - u'0');
  return negative ? -value : value;
}

// A field out of range is cut to the room of the usual text.
template <class... Fields>
PoolPtr<CHAR16> FormatLike(std::u16string_view sample, const CHAR16* format, const Fields&... fields) {
  PoolPtr<CHAR16> text = PoolString(sample.size());
  FormatUnicodeN(text.get(), sample.size() + 1, format, fields...);
  return text;
}

}  // namespace

ItemData CopyItemData(ByteView bytes) {
  ItemData data;
  return data.Assign(bytes) ? std::move(data) : ItemData();
}

ItemData TextData(const CHAR16* text) { return text ? CopyItemData(ViewBytes(text, StrSize(text))) : ItemData(); }

bool IsNumericKind(ValueKind kind) { return SizeOfNumber(kind) != 0; }

bool IsSignedKind(ValueKind kind) { return kind >= ValueKind::Int8 && kind <= ValueKind::Int64; }

std::optional<uint64_t> ReadNumericValue(ByteView value, ValueKind kind) {
  if (!IsNumericKind(kind)) return std::nullopt;
  const auto number = ReadPadded<uint64_t>(value, SizeOfNumber(kind));
  const int unusedBits = 64 - 8 * SizeOfNumber(kind);
  return IsSignedKind(kind) ? static_cast<int64_t>(number << unusedBits) >> unusedBits : number;
}

PoolPtr<CHAR16> ValueToText(ByteView value, ValueKind kind, NumberBase base) {
  if (const std::optional<uint64_t> number = ReadNumericValue(value, kind)) return NumberToText(*number, base);
  if (IsTypedText(kind) || kind == ValueKind::ReadOnlyText || kind == ValueKind::LiveText) return StrFromBytes(value);
  const auto time = ReadPadded<EFI_TIME>(value);
  switch (kind) {
    case ValueKind::Flag: return DuplicateString(ReadPadded<uint8_t>(value) ? u"1" : u"0");
    case ValueKind::Date: return FormatLike(u"MM/DD/YYYY", u"%02d/%02d/%04d", time.Month, time.Day, time.Year);
    case ValueKind::Time:
    case ValueKind::ShortTime: return TimeToText(time, kind == ValueKind::ShortTime);
    default: return nullptr;
  }
}

PoolPtr<CHAR16> NumberToText(uint64_t number, NumberBase base) {
  CHAR16 text[kLongestNumber + 1];
  return DuplicateString({text, WriteNumber(number, base, text)});
}

PoolPtr<CHAR16> TimeToText(const EFI_TIME& time, bool withoutSeconds) {
  return withoutSeconds ? FormatLike(u"HH:MM", u"%02d:%02d", time.Hour, time.Minute)
                        : FormatLike(u"HH:MM:SS", u"%02d:%02d:%02d", time.Hour, time.Minute, time.Second);
}

ItemData TextToValue(const CHAR16* text, ValueKind kind, NumberBase base) {
  if (IsTypedText(kind)) return TextData(text);
  if (!text || !IsNumericKind(kind)) return {};
  const std::optional<uint64_t> number = base == NumberBase::Hex ? HexTextToValue(text) : DecimalTextToValue(text);
  return number ? ValueData(*number) : ItemData();
}

std::optional<uint64_t> HexTextToValue(std::u16string_view text) {
  uint64_t value = 0;
  for (const CHAR16 character : text) {
    if (HexDigitValue(character) < 0) return std::nullopt;
    value = value * 16 + HexDigitValue(character);
  }
  return value;
}

uint16_t CountValueDigits(uint64_t number, NumberBase base) {
  CHAR16 text[kLongestNumber + 1];
  return number == 0 ? 0 : WriteNumber(number, base, text);
}
