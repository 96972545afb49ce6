#include "engine/boot/legacy_order.h"

#include "base/signal_guids.h"
#include "engine/boot/boot_devices.h"
#include "engine/boot/boot_order.h"
#include "engine/boot/legacy_bios.h"
#include "engine/boot/option_kinds.h"
#include "forms/variables/variable_cache.h"
#include "lib/services.h"
#include "platform/protocol.h"

namespace {

using Group = std::optional<LegacyDevOrderGroup>;

Group CachedGroupOf(const BootOptionRecord& option) {
  return ReadLegacyGroup(VariableCache->Bytes(VARIDX_LEGACY_DEV_ORDER), option.groupOffset);
}

// A new order, which changes nothing until it is committed.
class Regrouping {
 public:
  struct Placement {
    BootOptionRecord* option;
    size_t offset;
  };

  // One group for each option that has one, in the sequence of the stored BootOrder; options that it leaves out come
  // last. False at a number without an option, and when `groupOf` gives nothing.
  template <class Chooser>
  bool Build(Chooser groupOf) {
    const VariableData bootOrder = kBootOptions.ReadStoredOrder();
    for (const uint16_t number : OptionNumbers(bootOrder.Bytes())) {
      BootOptionRecord* option = FindBootOption(number);
      if (!option || !Add(*option, groupOf)) return false;
    }
    return std::all_of(BootOptionList->begin(), BootOptionList->end(),
                       [&](BootOptionRecord& option) { return Add(option, groupOf); });
  }

  MutableBytes Order() { return order_; }
  std::span<const Placement> Placements() const { return placements_; }

  void Commit() {
    if (!VariableCache->Replace(VARIDX_LEGACY_DEV_ORDER, std::move(order_))) return;
    for (const Placement& placement : placements_) placement.option->groupOffset = placement.offset;
  }

 private:
  template <class Chooser>
  bool Add(BootOptionRecord& option, Chooser groupOf) {
    const auto isOption = [&option](const Placement& placement) { return placement.option == &option; };
    if (!option.HasLegacyGroup() || std::any_of(placements_.begin(), placements_.end(), isOption)) return true;
    const Group group = groupOf(option);
    return group && placements_.Append({&option, order_.size()}) && order_.AppendAll(group->bytes);
  }

  VarCacheEntry order_;
  Vector<Placement> placements_;
};

// Defaults

// Hard disks form two groups: those on USB, and the others.
bool IsUsbGroup(const LegacyDevOrderGroup& group, const BbsInfo& info) {
  return !group.entries.empty() && IsUsbDevicePath(info.DeviceHandle(BbsIndexOf(group.entries.front())));
}

Group FindSameKindOfGroup(ByteView defaults, const LegacyDevOrderGroup& current, const BbsInfo& info) {
  for (const LegacyDevOrderGroup& group : LegacyGroups(defaults)) {
    if (group.type != current.type) continue;
    if (group.type != BBS_HARDDISK || IsUsbGroup(group, info) == IsUsbGroup(current, info)) return group;
  }
  return std::nullopt;
}

Group DefaultGroupOf(const BootOptionRecord& option, ByteView defaults) {
  for (const LegacyDevOrderGroup& group : LegacyGroups(defaults)) {
    if (group.type == option.LegacyType() && group.Contains(option.devices.front().bbsIndex)) return group;
  }
  return CachedGroupOf(option);
}

// Saving

// The stored form of the order: which device each disabled entry is, and how to recognise it after the next reset.
struct StoredLegacyOrder {
  VarCacheEntry order;
  Vector<uint8_t> disabledPaths;
};

bool NameDisabledDevices(const Regrouping::Placement& placement, const BbsInfo& info, StoredLegacyOrder& stored) {
  const std::span<uint16_t> entries = ReadLegacyGroup(stored.order, placement.offset)->EntriesIn(stored.order);
  for (const LegacyDeviceEntry& device : placement.option->devices) {
    if (HoldsNumber(entries, device.bbsIndex)) continue;
    const auto entry = std::find(entries.begin(), entries.end(), BootDisabledNumber);
    if (entry != entries.end()) *entry = device.bbsIndex | kLegacyDeviceDisabled;
    const DevicePath* path = HandleProtocol<DevicePath>(info.DeviceHandle(device.bbsIndex));
    if (!stored.disabledPaths.AppendAll(DevicePathBytes(path))) return false;
  }
  return true;
}

std::optional<StoredLegacyOrder> ToStoredForm(Regrouping& regrouping) {
  BbsInfo info;
  StoredLegacyOrder stored;
  if (EFI_ERROR(GetBbsInfo(info)) || !stored.order.Assign(regrouping.Order())) return std::nullopt;
  for (const Regrouping::Placement& placement : regrouping.Placements()) {
    if (!NameDisabledDevices(placement, info, stored)) return std::nullopt;
  }
  return stored;
}

[[nodiscard]] EFI_STATUS StoreDisabledPaths(ByteView paths) {
  if (SameBytes(paths, ReadVariableAlloc(u"DisabledDevs", kBootManagerGuid).Bytes())) return EFI_SUCCESS;
  return WriteVariable(u"DisabledDevs", kBootManagerGuid, kStoredBootVariable, paths);
}

bool CacheDiffersFromStorage() {
  const VariableData stored = ReadStoredLegacyOrder();
  MarkDisabledLegacyDevices(stored.Bytes());
  return !SameBytes(stored.Bytes(), VariableCache->Bytes(VARIDX_LEGACY_DEV_ORDER));
}

}  // namespace

VariableData ReadStoredLegacyOrder() { return ReadVariableAlloc(u"LegacyDevOrder", kLegacyDevOrderGuid); }

[[nodiscard]] EFI_STATUS WriteStoredLegacyOrder(ByteView order, const VariableData& old) {
  return WriteVariable(u"LegacyDevOrder", kLegacyDevOrderGuid, old ? old.attributes : kStoredRuntimeVariable, order);
}

void MarkDisabledLegacyDevices(MutableBytes order) {
  for (const LegacyDevOrderGroup& group : LegacyGroups(order)) {
    for (uint16_t& entry : group.EntriesIn(order)) {
      if (!IsEnabledLegacyEntry(entry)) entry = BootDisabledNumber;
    }
  }
}

VarCacheEntry MatchDefaultLegacyOrder(ByteView defaults) {
  BbsInfo info;
  if (defaults.empty() || !IsWellFormedLegacyOrder(defaults) || EFI_ERROR(GetBbsInfo(info))) return {};
  const VariableData stored = ReadStoredLegacyOrder();
  if (stored.size != defaults.size()) return {};

  VarCacheEntry matched;
  for (const LegacyDevOrderGroup& current : LegacyGroups(stored.Bytes())) {
    const Group group = FindSameKindOfGroup(defaults, current, info);
    if (group && !matched.AppendAll(group->bytes)) return {};
  }
  return matched.size() <= defaults.size() ? std::move(matched) : VarCacheEntry();
}

void SortLegacyDefaultsByBootOrder(ByteView defaults) {
  if (EFI_ERROR(LocateLegacyBios()) || !IsWellFormedLegacyOrder(defaults)) return;
  Regrouping regrouping;
  if (!regrouping.Build([defaults](const BootOptionRecord& option) { return DefaultGroupOf(option, defaults); }))
    return;
  if (regrouping.Order().empty()) return;

  MarkDisabledLegacyDevices(regrouping.Order());
  regrouping.Commit();
  if (CacheDiffersFromStorage())
    IgnoreStatus(SignalProtocolEvent(kBootOrderChangedSignal),
                 "a notice to whoever listens: nothing here waits for them");
}

[[nodiscard]] EFI_STATUS SaveLegacyDevOrder() {
  const size_t cachedSize = VariableCache->Bytes(VARIDX_LEGACY_DEV_ORDER).size();
  if (cachedSize == 0 || !kBootOptions.ReadStoredOrder()) return EFI_SUCCESS;

  Regrouping regrouping;
  const bool whole = regrouping.Build(CachedGroupOf) && regrouping.Order().size() == cachedSize;
  const auto stored = whole ? ToStoredForm(regrouping) : std::nullopt;
  if (!stored) return CacheDiffersFromStorage() ? EFI_VOLUME_CORRUPTED : EFI_SUCCESS;

  const VariableData old = ReadStoredLegacyOrder();
  if (!SameBytes(stored->order, old.Bytes())) {
    if (old)
      IgnoreStatus(SignalProtocolEvent(kBootOrderChangedSignal),
                   "a notice to whoever listens: nothing here waits for them");
    if (const EFI_STATUS status = WriteStoredLegacyOrder(stored->order, old); EFI_ERROR(status)) return status;
  }
  regrouping.Commit();
  return StoreDisabledPaths(stored->disabledPaths);
}
