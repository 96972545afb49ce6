// Menus count in boot entries: one for each device of a legacy option, and one for every other option.
// Entries are numbered from 0 without gaps, hidden ones included.
#pragma once

#include <optional>

#include "engine/boot/boot_options.h"

// "BootNowCount" holds their number.
inline constexpr EFI_GUID kBootNowCountGuid = "052E6EB0-F240-42C5-8309-45874545C6B4"_guid;

enum class EntryOrder {
  Unordered,  // as in BootOptionList; the numbering that BootEntryByIndex takes
  Ordered,    // as in the cached BootOrder
};

enum class DisabledTest {
  ByAttribute,   // the option is inactive, or the device's position in its group is switched off
  ByMembership,  // the option or the device is missing from the cached order
};

struct BootEntry {
  const BootOptionRecord* option;
  uint16_t device;  // the position in a legacy option's device list
};

uint16_t GetBootEntryCount();
std::optional<BootEntry> FindBootEntry(uint16_t entry, EntryOrder order);

// Null for a hidden option and past the end. The caller does not free it.
const CHAR16* GetBootEntryName(uint16_t entry, EntryOrder order);

// False past the end.
bool IsBootEntryDisabled(uint16_t entry, EntryOrder order, DisabledTest test);

// The unordered entry of the first active, visible option in the stored BootOrder: what boots by default.
std::optional<uint16_t> FindDefaultBootEntry();
