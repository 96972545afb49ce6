#include "virtual-board/switches.h"

#include <algorithm>
#include <span>

namespace vboard {
namespace {

struct Switch {
  std::string_view name;
  std::string_view value;
};

constinit Switch gSwitches[32];
size_t gSwitchCount;

Switch* FindSwitch(std::string_view name) {
  for (Switch& entry : std::span(gSwitches, gSwitchCount))
    if (entry.name == name) return &entry;
  return nullptr;
}

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

}  // namespace

bool SetSwitch(std::string_view name, std::string_view value) {
  Switch* entry = FindSwitch(name);
  if (!entry && gSwitchCount == std::size(gSwitches)) return false;
  *(entry ? entry : &gSwitches[gSwitchCount++]) = {name, value};
  return true;
}

bool IsLeftOut(std::string_view name) {
  static constexpr std::string_view kPrefix = "no-";
  return std::ranges::any_of(std::span(gSwitches, gSwitchCount), [name](const Switch& entry) {
    return entry.name.size() == kPrefix.size() + name.size() && entry.name.starts_with(kPrefix) &&
           entry.name.ends_with(name);
  });
}

std::optional<std::string_view> SwitchValue(std::string_view name) {
  const Switch* entry = FindSwitch(name);
  return entry ? std::optional(entry->value) : std::nullopt;
}

std::optional<uint32_t> SwitchNumber(std::string_view name, size_t index) {
  const std::string_view value = SwitchValue(name).value_or("");
  for (auto at = value.begin(); (at = std::find_if(at, value.end(), IsDigit)) != value.end(); --index) {
    uint32_t number = 0;
    while (at != value.end() && IsDigit(*at)) number = number * 10 + (*at++ - '0');
    if (index == 0) return number;
  }
  return std::nullopt;
}

}  // namespace vboard
