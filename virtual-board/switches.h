// The board's jumpers. Under QEMU each is set with -fw_cfg name=opt/kova/NAME,string=VALUE; README.md lists them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vboard {

// The texts are not copied. False when there is no room for another switch.
bool SetSwitch(std::string_view name, std::string_view value = "on");

std::optional<std::string_view> SwitchValue(std::string_view name);
inline bool IsSwitchedOn(std::string_view name) { return SwitchValue(name).has_value(); }

// Whether the switch "no-NAME" is set, which leaves out a stand-in or one of its protocols.
bool IsLeftOut(std::string_view name);

// The `index`th decimal number in the value, as in "1920x1080".
std::optional<uint32_t> SwitchNumber(std::string_view name, size_t index = 0);

}  // namespace vboard
