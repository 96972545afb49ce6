#include "engine/boot/boot_entries.h"

#include "engine/boot/boot_order.h"
#include "engine/boot/cached_orders.h"
#include "engine/boot/legacy_groups.h"
#include "forms/variables/variable_cache.h"

namespace {

uint16_t EntryCountOf(const BootOptionRecord& option) { return option.IsLegacy() ? option.devices.size() : 1; }

// Whether the option covers the entry. If not, `entry` counts from the next option on.
bool Covers(const BootOptionRecord& option, uint16_t& entry) {
  if (entry < EntryCountOf(option)) return true;
  entry -= EntryCountOf(option);
  return false;
}

std::optional<BootEntry> FindOrderedEntry(uint16_t entry) {
  VarCacheEntry copy = GetCachedVariableCopy(VARIDX_BOOT_ORDER);
  const std::span<uint16_t> order = MutableOptionNumbers(copy);
  NameDisabledRows(kBootOptions, order);
  for (const uint16_t number : order.first(std::min(order.size(), BootOptionCount()))) {
    const BootOptionRecord* option = FindBootOption(number);
    if (!option) break;
    if (Covers(*option, entry)) return BootEntry{option, entry};
  }
  return std::nullopt;
}

bool IsOptionDisabled(const BootOptionRecord& option, DisabledTest test) {
  if (test == DisabledTest::ByAttribute) return !option.IsActive();
  return !HoldsNumber(OptionNumbers(VariableCache->Bytes(VARIDX_BOOT_ORDER)), option.number);
}

bool IsDeviceDisabled(const BootEntry& entry, DisabledTest test) {
  const auto group = ReadLegacyGroup(VariableCache->Bytes(VARIDX_LEGACY_DEV_ORDER), entry.option->groupOffset);
  if (!group) return true;
  if (test == DisabledTest::ByMembership) return !group->Contains(entry.option->devices[entry.device].bbsIndex);
  return entry.device >= group->entries.size() || group->entries[entry.device] == BootDisabledNumber;
}

uint16_t FirstEntryOf(const BootOptionRecord* option) {
  uint16_t entry = 0;
  for (const BootOptionRecord* before = BootOptionList->begin(); before != option; ++before) {
    entry += EntryCountOf(*before);
  }
  return entry;
}

}  // namespace

uint16_t GetBootEntryCount() { return FirstEntryOf(BootOptionList->end()); }

std::optional<BootEntry> FindBootEntry(uint16_t entry, EntryOrder order) {
  if (order == EntryOrder::Ordered) return FindOrderedEntry(entry);
  for (const BootOptionRecord& option : *BootOptionList) {
    if (Covers(option, entry)) return BootEntry{&option, entry};
  }
  return std::nullopt;
}

const CHAR16* GetBootEntryName(uint16_t entry, EntryOrder order) {
  const auto found = FindBootEntry(entry, order);
  if (!found || found->option->IsHidden()) return nullptr;
  return found->option->IsLegacy() ? found->option->devices[found->device].name : found->option->description.get();
}

bool IsBootEntryDisabled(uint16_t entry, EntryOrder order, DisabledTest test) {
  const auto found = FindBootEntry(entry, order);
  if (!found) return false;
  return IsOptionDisabled(*found->option, test) || (found->option->IsLegacy() && IsDeviceDisabled(*found, test));
}

std::optional<uint16_t> FindDefaultBootEntry() {
  const VariableData order = kBootOptions.ReadStoredOrder();
  for (const uint16_t number : OptionNumbers(order.Bytes())) {
    const BootOptionRecord* option = FindBootOption(number);
    if (!option || option->IsHidden() || EntryCountOf(*option) == 0) continue;
    const uint16_t entry = FirstEntryOf(option);
    if (!IsBootEntryDisabled(entry, EntryOrder::Unordered, DisabledTest::ByAttribute)) return entry;
  }
  return std::nullopt;
}
