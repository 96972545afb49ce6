/*
 * Reads, checks and steps the number of a field as raw 64 bits, and lets the kind decide how two
 * of them compare.
 */
#include "gui/controls/editors/number_entry.h"

namespace {

// "-007" becomes "7", while "-0" and "000" both become the empty text.
std::u16string_view SignificantDigits(std::u16string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(u"-0"), text.size()));
  return text;
}

}  // namespace

std::optional<uint64_t> NumberEntry::Parse(const CHAR16* text) const {
  const ItemData value = TextToValue(text, kind_, range_.base);
  if (value.empty()) return std::nullopt;
  const std::optional<uint64_t> number = ReadNumericValue(value, ValueKind::UInt64);
  if (range_.base == NumberBase::Hex) return number;
  // A decimal number that has wrapped reads back differently.
  const PoolPtr<CHAR16> readBack = NumberToText(*number, range_.base);
  // Read as signed, 9223372036854775808 comes back with the same digits and a minus, so the sign
  // is compared too. Zero is let off, as "-0" comes back without one.
  const bool signChanged = readBack && *number != 0 && (*readBack == u'-') != (*text == u'-');
  if (!readBack || signChanged || SignificantDigits(readBack.get()) != SignificantDigits(text)) return std::nullopt;
  return number;
}

bool NumberEntry::IsAtMost(uint64_t a, uint64_t b) const {
  return IsSignedKind(kind_) ? static_cast<int64_t>(a) <= static_cast<int64_t>(b) : a <= b;
}

bool NumberEntry::IsInRange(uint64_t number) const {
  return IsAtMost(range_.minimum, number) && IsAtMost(number, range_.maximum);
}

uint64_t NumberEntry::Snap(uint64_t number) const {
  // With minimum 5 and step 10, 27 is 22 above the minimum, loses 2 and becomes 25.
  return range_.step == 0 ? number : number - (number - range_.minimum) % range_.step;
}

uint64_t NumberEntry::StepUp(uint64_t number) const {
  // The distance left is compared, as number + step could wrap past 64 bits.
  return IsAtMost(number, range_.maximum) && range_.maximum - number >= range_.step ? number + range_.step : number;
}

uint64_t NumberEntry::StepDown(uint64_t number) const {
  return IsAtMost(range_.minimum, number) && number - range_.minimum >= range_.step ? number - range_.step : number;
}
