// BootOrder and DriverOrder, and the changes that one row of a priority page makes to a cached order.
#pragma once

#include <span>

#include "forms/variables/cache_array.h"

struct ControlRecord;

// The option numbers in the bytes of an order variable, which must be pool memory.
inline std::span<const uint16_t> OptionNumbers(ByteView order) {
  return {reinterpret_cast<const uint16_t*>(order.data()), order.size() / sizeof(uint16_t)};
}
inline std::span<uint16_t> MutableOptionNumbers(MutableBytes order) {
  return {reinterpret_cast<uint16_t*>(order.data()), order.size() / sizeof(uint16_t)};
}

// Each gives a changed copy of the whole cached order, with `value` chosen for the row at byte `offset`, and the other
// rows rearranged so that nothing stands twice and "Disabled" comes last. Empty when there is no such row.
VarCacheEntry ChangeBootOrderEntry(uint16_t value, uint32_t offset);
VarCacheEntry ChangeDriverOrderEntry(uint16_t value, uint32_t offset);
// The row must lie in CurrentLegacyGroup.
VarCacheEntry ChangeLegacyDeviceEntry(uint16_t value, uint32_t offset);

// The value to choose for a legacy device's row to move it up or down; its own value when it cannot move.
std::optional<uint16_t> GetAdjacentLegacyDeviceValue(const ControlRecord& control, bool up);
