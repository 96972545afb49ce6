#include "lib/variable_names.h"

namespace {

constexpr size_t kUsualNameLength = 40;
constexpr size_t kNumberDigits = 4;

CHAR16 ToLower(CHAR16 character) {
  return character >= u'A' && character <= u'Z' ? character - u'A' + u'a' : character;
}

}  // namespace

bool VariableNameScan::Next() {
  if (name_.empty() && !name_.Resize(kUsualNameLength)) return false;
  UINTN size = name_.size() * sizeof(CHAR16);
  EFI_STATUS status = gRT->GetNextVariableName(&size, name_.data(), &vendor_);
  if (status == EFI_BUFFER_TOO_SMALL && name_.Resize(size / sizeof(CHAR16) + 1)) {
    status = gRT->GetNextVariableName(&size, name_.data(), &vendor_);
  }
  complete_ = status == EFI_NOT_FOUND;
  return !EFI_ERROR(status);
}

std::optional<uint16_t> ParseNumberedName(std::u16string_view name, std::u16string_view prefix) {
  if (name.size() != prefix.size() + kNumberDigits) return std::nullopt;
  const auto sameLetter = [](CHAR16 a, CHAR16 b) { return ToLower(a) == ToLower(b); };
  if (!std::equal(prefix.begin(), prefix.end(), name.begin(), sameLetter)) return std::nullopt;
  name.remove_prefix(prefix.size());

  uint16_t number = 0;
  for (const CHAR16 character : name) {
    const size_t digit = std::u16string_view(u"0123456789abcdef").find(ToLower(character));
    if (digit == name.npos) return std::nullopt;
    number = number << 4 | digit;
  }
  return number;
}
