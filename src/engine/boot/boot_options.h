// The boot and driver options in memory. Everything that shows, orders or boots options reads these lists.
#pragma once

#include <array>

#include "engine/boot/load_option.h"
#include "platform/global.h"
#include "platform/vector.h"

inline constexpr size_t kLegacyDeviceNameLength = 50;

struct LegacyDeviceEntry {
  uint16_t bbsIndex;
  CHAR16 name[kLegacyDeviceNameLength + 1];
};

using OptionVariableName = std::array<CHAR16, std::size(u"Driver####")>;

struct BootOptionRecord {
  uint16_t number = 0;
  OptionVariableName variableName{};  // as it is spelt in storage
  uint32_t attributes = 0;
  PoolPtr<CHAR16> description;  // never null; the board may replace it
  Vector<uint8_t> filePathList;
  Vector<uint8_t> optionalData;

  // A legacy option stands for a group of devices in LegacyDevOrder. It has none until it is bound to its group.
  size_t groupOffset = 0;
  Vector<LegacyDeviceEntry> devices;

  const DevicePath* Path() const { return reinterpret_cast<const DevicePath*>(filePathList.data()); }
  bool IsActive() const { return attributes & LOAD_OPTION_ACTIVE; }
  bool IsHidden() const { return attributes & LOAD_OPTION_HIDDEN; }
  bool IsSwitchedOff() const { return !IsActive() && !IsHidden(); }
  bool IsLegacy() const { return IsLegacyDevicePath(*Path()); }
  bool HasLegacyGroup() const { return !devices.empty(); }
  // The BbsDeviceType of a legacy option.
  uint16_t LegacyType() const;
};

// In the order of the variable scan. Deleting an option, and discarding that, moves the records.
inline constinit Global<Vector<BootOptionRecord>> BootOptionList;
inline constinit Global<Vector<BootOptionRecord>> DriverOptionList;
inline size_t BootOptionCount() { return BootOptionList->size(); }
inline size_t DriverOptionCount() { return DriverOptionList->size(); }

// The numbers that stand for "Disabled" in the cached orders: the highest that no option of the list uses, so
// kHighestOptionNumber unless an option has taken it. The boot options' number also serves for legacy devices.
inline constexpr uint16_t kHighestOptionNumber = UINT16_MAX;
inline constinit uint16_t BootDisabledNumber = kHighestOptionNumber;
inline constinit uint16_t DriverDisabledNumber = kHighestOptionNumber;

// Rebuilds both lists and the hot-key table, and puts BootOrder, DriverOrder and LegacyDevOrder in order.
// Load the variable cache afterwards.
[[nodiscard]] EFI_STATUS EnumerateBootOptions();
// Whether the lists lack options since the last rebuild failed, as when memory ran short during it.
inline constinit bool BootOptionsIncomplete = false;

// Null when there is none.
BootOptionRecord* FindBootOption(uint16_t number);
BootOptionRecord* FindDriverOption(uint16_t number);

// The description, or for a legacy option the name of its first device. The caller frees neither.
// Null when a legacy option's group is not in the cache.
const CHAR16* GetBootOptionDisplayName(const BootOptionRecord& option);
const CHAR16* GetLegacyGroupName(const BootOptionRecord& option);

// Chooses the group that the device-priority page shows: that of the n-th legacy option that is not hidden.
void SelectLegacyBootGroup(uint16_t n);
// Null until one is chosen.
const BootOptionRecord* CurrentLegacyGroup();

// The option leaves its list and the cached order, and a message says so. Its variable goes with the next save; a
// discard brings it back. EFI_UNSUPPORTED for a legacy option, EFI_NOT_FOUND for an unknown one.
[[nodiscard]] EFI_STATUS DeleteBootOption(uint16_t number);
void DeleteDriverOption(uint16_t number);
