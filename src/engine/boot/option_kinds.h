// Boot options and driver options are kept, ordered and saved alike. This is what differs, for the boot manager's own
// use.
#pragma once

#include <algorithm>

#include "engine/boot/boot_options.h"
#include "forms/variables/variable_index.h"
#include "lib/variables.h"

// "BootManager" and "DisabledDevs"
inline constexpr EFI_GUID kBootManagerGuid = "B4909CF3-7B93-4751-9BD8-5BA8220B9BB2"_guid;
inline constexpr EFI_GUID kDriverManagerGuid = "C0B4FB05-15E5-4588-9FE9-B3D39C067715"_guid;

// An option that the user deleted, until a save or a discard settles its fate.
struct RemovedOption {
  BootOptionRecord record;
  size_t position;
};
inline constinit Global<Vector<RemovedOption>> RemovedBootOptions;
inline constinit Global<Vector<RemovedOption>> RemovedDriverOptions;

struct OptionKind {
  Global<Vector<BootOptionRecord>>& list;
  Global<Vector<RemovedOption>>& removed;
  uint16_t& disabledNumber;
  const CHAR16* prefix;  // of an option's variable
  const CHAR16* orderName;
  VariableIndex orderIndex;

  BootOptionRecord* Find(uint16_t number) const;
  // False for an unknown number.
  bool IsHidden(uint16_t number) const;

  VariableData ReadStoredOrder() const { return ReadVariableAlloc(orderName, kGlobalVariableGuid); }
  // An empty order deletes the variable.
  [[nodiscard]] EFI_STATUS WriteStoredOrder(std::span<const uint16_t> order) const;
  void MoveHiddenOptionsBack(std::span<uint16_t> order) const;

  // Tells the forms how many rows their lists have.
  void PublishCounts() const;
};

inline constexpr OptionKind kBootOptions{BootOptionList, RemovedBootOptions, BootDisabledNumber,
                                         u"Boot",        u"BootOrder",       VARIDX_BOOT_ORDER};
inline constexpr OptionKind kDriverOptions{DriverOptionList, RemovedDriverOptions, DriverDisabledNumber,
                                           u"Driver",        u"DriverOrder",       VARIDX_DRIVER_ORDER};

inline bool HoldsNumber(std::span<const uint16_t> order, uint16_t number) {
  return std::find(order.begin(), order.end(), number) != order.end();
}

// Each entry that belongs at the back swaps places with the first one behind it that does not. So only those that stay
// in front keep their order.
template <class Predicate>
void SwapToBack(std::span<uint16_t> order, Predicate belongsAtBack) {
  auto front = order.begin();
  for (uint16_t& entry : order) {
    if (!belongsAtBack(entry)) std::swap(*front++, entry);
  }
}
