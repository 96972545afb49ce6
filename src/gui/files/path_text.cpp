#include "gui/files/path_text.h"

#include <algorithm>
#include <charconv>

namespace {

std::optional<uint64_t> ParseWhole(std::string_view digits, int radix) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.begin(), digits.end(), value, radix);
  if (error != std::errc{} || end != digits.end()) return std::nullopt;
  return value;
}

}  // namespace

bool TakePrefix(std::string_view& text, std::string_view prefix) {
  const auto matches = [](char wanted, char found) { return wanted == LowerCase(found); };
  if (text.size() < prefix.size() || !std::equal(prefix.begin(), prefix.end(), text.begin(), matches)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

std::string_view TakeField(std::string_view& text) {
  const std::string_view field = text.substr(0, text.find(':'));
  text.remove_prefix(std::min(field.size() + 1, text.size()));
  return field;
}

std::optional<uint64_t> DeviceNumber(std::string_view device, std::string_view letters) {
  return TakePrefix(device, letters) ? ParseWhole(device, 10) : std::nullopt;
}

std::optional<uint64_t> ParseHexField(std::string_view field) {
  if (field.empty()) return 0;
  TakePrefix(field, "0x");
  return ParseWhole(field, 16);
}
