#include "forms/expression/ifr_value.h"

#include "forms/strings/hii_strings.h"
#include "lib/text.h"

namespace {

std::optional<int64_t> CompareStrings(EFI_STRING_ID a, EFI_STRING_ID b, EFI_HII_HANDLE handle) {
  if (a == 0 || b == 0) return std::nullopt;
  if (a == b) return 0;
  if (a == kNoString || b == kNoString) return std::nullopt;
  const auto first = GetHiiString(handle, a);
  const auto second = GetHiiString(handle, b);
  if (!first || !second) return std::nullopt;
  return StrCompareN(first.get(), second.get(), SIZE_MAX);
}

}  // namespace

std::optional<int64_t> CompareIfrValues(const IfrValue& a, const IfrValue& b, EFI_HII_HANDLE handle) {
  if (a.IsString() && b.IsString()) return CompareStrings(a.StringId(), b.StringId(), handle);
  if (!a.IsNumeric() || !b.IsNumeric()) return std::nullopt;
  const auto difference = static_cast<int64_t>(a.payload - b.payload);
  return (difference > 0) - (difference < 0);
}
