#include "virtual-board/boot/boot_options.h"

namespace vboard {
namespace {

constexpr size_t kDigitCount = 4;

std::optional<uint16_t> ParseOptionNumber(std::u16string_view name, std::u16string_view prefix) {
  constexpr std::u16string_view kDigits = u"0123456789ABCDEF";
  if (!name.starts_with(prefix) || name.size() != prefix.size() + kDigitCount) return std::nullopt;
  name.remove_prefix(prefix.size());
  size_t number = 0;
  for (const CHAR16 digit : name) {
    if (kDigits.find(digit) == kDigits.npos) return std::nullopt;
    number = number * kDigits.size() + kDigits.find(digit);
  }
  return number;
}

// Replaces the name, which starts out empty, by the next variable's. False after the last one.
bool NextVariable(Vector<CHAR16>& name, EFI_GUID& vendor) {
  UINTN size = name.size() * sizeof(CHAR16);
  const EFI_STATUS status = gRT->GetNextVariableName(&size, name.data(), &vendor);
  if (status != EFI_BUFFER_TOO_SMALL) return !EFI_ERROR(status);
  return name.Resize(size / sizeof(CHAR16) + 1) && NextVariable(name, vendor);
}

}  // namespace

Vector<uint16_t> ListOptionNumbers(std::u16string_view prefix) {
  constexpr size_t kUsualNameLength = 64;
  Vector<uint16_t> numbers;
  Vector<CHAR16> name;
  if (!name.Resize(kUsualNameLength)) return numbers;
  for (EFI_GUID vendor{}; NextVariable(name, vendor);) {
    const auto number = ParseOptionNumber(name.data(), prefix);
    if (number && vendor == kGlobalVariableGuid && !numbers.Append(*number)) break;
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

}  // namespace vboard
