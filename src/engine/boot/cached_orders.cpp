#include "engine/boot/cached_orders.h"

#include "base/signal_guids.h"
#include "engine/boot/boot_order.h"
#include "engine/boot/legacy_order.h"
#include "forms/variables/order_handlers.h"
#include "forms/variables/variable_cache.h"
#include "lib/services.h"
#include "lib/status_codes.h"

namespace {

void MarkDisabledOptions(const OptionKind& kind) {
  for (uint16_t& number : MutableOptionNumbers(VariableCache->Bytes(kind.orderIndex))) {
    const BootOptionRecord* option = kind.Find(number);
    if (option && option->IsSwitchedOff()) number = kind.disabledNumber;
  }
}

// An option whose variable is gone has nothing to store.
[[nodiscard]] EFI_STATUS StoreAttributes(const BootOptionRecord& option) {
  const VariableData variable = ReadVariableAlloc(option.variableName.data(), kGlobalVariableGuid);
  const auto stored = ReadAt<uint32_t>(variable.Bytes(), 0);
  if (!stored || *stored == option.attributes) return EFI_SUCCESS;
  WriteAt(variable.Bytes(), 0, option.attributes);
  return WriteVariable(option.variableName.data(), kGlobalVariableGuid, kStoredRuntimeVariable, variable.Bytes());
}

[[nodiscard]] EFI_STATUS ActivateNamedOptions(const OptionKind& kind, std::span<const uint16_t> order) {
  EFI_STATUS status = EFI_SUCCESS;
  for (BootOptionRecord& option : *kind.list) {
    if (option.IsHidden()) continue;
    const uint32_t before = option.attributes;
    option.attributes = HoldsNumber(order, option.number) ? before | LOAD_OPTION_ACTIVE : before & ~LOAD_OPTION_ACTIVE;
    const EFI_STATUS stored = StoreAttributes(option);
    if (EFI_ERROR(stored)) option.attributes = before;
    KeepFirstError(status, stored);
  }
  return status;
}

[[nodiscard]] EFI_STATUS StoreOrder(const OptionKind& kind, std::span<uint16_t> order) {
  NameDisabledRows(kind, order);
  if (SameBytes(ViewBytes(order.data(), order.size_bytes()), kind.ReadStoredOrder().Bytes())) return EFI_SUCCESS;
  if (&kind == &kBootOptions)
    IgnoreStatus(SignalProtocolEvent(kBootOrderChangedSignal),
                 "a notice to whoever listens: nothing here waits for them");
  return kind.WriteStoredOrder(order);
}

// An option whose variable will not go stays due for the next save.
[[nodiscard]] EFI_STATUS DeleteRemovedOptions(const OptionKind& kind) {
  if (kind.removed->empty()) return EFI_SUCCESS;
  EFI_STATUS status = EFI_SUCCESS;
  kind.removed->RemoveIf([&status](const RemovedOption& option) {
    const EFI_STATUS deleted = DeleteVariable(option.record.variableName.data(), kGlobalVariableGuid);
    KeepFirstError(status, deleted);
    return !EFI_ERROR(deleted);
  });
  kind.PublishCounts();
  return status;
}

}  // namespace

void MarkDisabledInCachedOrder(uint32_t index) {
  switch (index) {
    case VARIDX_BOOT_ORDER: return MarkDisabledOptions(kBootOptions);
    case VARIDX_DRIVER_ORDER: return MarkDisabledOptions(kDriverOptions);
    case VARIDX_LEGACY_DEV_ORDER: return MarkDisabledLegacyDevices(VariableCache->Bytes(index));
  }
}

void NameDisabledRows(const OptionKind& kind, std::span<uint16_t> order) {
  const VariableData stored = kind.ReadStoredOrder();
  for (const BootOptionRecord& option : *kind.list) {
    // A legacy option that was dropped for want of a group never had a row.
    const bool dropped =
        option.IsLegacy() && !option.HasLegacyGroup() && !HoldsNumber(OptionNumbers(stored.Bytes()), option.number);
    if (option.IsHidden() || dropped || HoldsNumber(order, option.number)) continue;
    const auto row = std::find(order.begin(), order.end(), kind.disabledNumber);
    if (row != order.end()) *row = option.number;
  }
}

void LoadDefaultOrder(const OptionKind& kind, ByteView defaults) {
  VarCacheEntry order;
  for (const uint16_t number : OptionNumbers(defaults)) {
    if (kind.Find(number) && !order.AppendAll(BytesOf(number))) return;
  }
  if (order.empty()) return;

  // The options that the default order leaves out are switched off, and keep their rows.
  for (const BootOptionRecord& option : *kind.list) {
    if (HoldsNumber(OptionNumbers(order), option.number) || (option.IsLegacy() && !option.HasLegacyGroup())) continue;
    if (!order.AppendAll(BytesOf(option.IsHidden() ? option.number : kind.disabledNumber))) return;
  }
  kind.MoveHiddenOptionsBack(MutableOptionNumbers(order));
  VariableCache->Replace(kind.orderIndex, std::move(order));
}

[[nodiscard]] EFI_STATUS SaveOptionOrder(const OptionKind& kind) {
  Vector<uint16_t> order;
  if (!order.Assign(OptionNumbers(VariableCache->Bytes(kind.orderIndex)))) return EFI_OUT_OF_RESOURCES;
  // An order that could not be loaded does not mean that the user switched everything off.
  if (order.empty() && kind.removed->empty()) return EFI_SUCCESS;
  for (const RemovedOption& option : *kind.removed) order.Remove(option.record.number);

  EFI_STATUS status = ActivateNamedOptions(kind, order);
  KeepFirstError(status, StoreOrder(kind, order));
  KeepFirstError(status, DeleteRemovedOptions(kind));
  return status;
}

void RestoreRemovedOptions(const OptionKind& kind) {
  if (kind.removed->empty()) return;
  for (; !kind.removed->empty(); kind.removed->RemoveAt(kind.removed->size() - 1)) {
    RemovedOption& option = kind.removed->back();
    // The list has kept the room.
    (void)kind.list->Insert(std::min(option.position, kind.list->size()), std::move(option.record));
  }
  kind.PublishCounts();
}

namespace {

void LoadDefaultOrderAt(uint32_t index, ByteView defaults) {
  switch (index) {
    case VARIDX_BOOT_ORDER: return LoadDefaultOrder(kBootOptions, defaults);
    case VARIDX_DRIVER_ORDER: return LoadDefaultOrder(kDriverOptions, defaults);
    case VARIDX_LEGACY_DEV_ORDER: return SortLegacyDefaultsByBootOrder(defaults);
  }
}

[[nodiscard]] EFI_STATUS SaveOrderAt(uint32_t index) {
  switch (index) {
    case VARIDX_BOOT_ORDER: return SaveOptionOrder(kBootOptions);
    case VARIDX_DRIVER_ORDER: return SaveOptionOrder(kDriverOptions);
    case VARIDX_LEGACY_DEV_ORDER: return SaveLegacyDevOrder();
    default: return EFI_INVALID_PARAMETER;
  }
}

void RestoreAllRemovedOptions() {
  RestoreRemovedOptions(kBootOptions);
  RestoreRemovedOptions(kDriverOptions);
}

// The selection survives an action as a number, because the action may move the records and reload the cache.
std::optional<uint16_t> TakeBootNowSelection() {
  const BootOptionRecord* selection = std::exchange(BootNowSelection, nullptr);
  for (const BootOptionRecord& option : *BootOptionList) {
    if (&option == selection) return option.number;
  }
  return std::nullopt;
}

void RestoreBootNowSelection(std::optional<uint16_t> number) {
  BootNowSelection = number ? FindBootOption(*number) : nullptr;
  if (BootNowSelection)
    LogIfFailed(SetVariableValue(VARIDX_BOOT_NOW, 0, sizeof(*number), &*number), u"SetVariableValue");
}

}  // namespace

void HandOrdersToCache() {
  CachedOrders = {
      MarkDisabledInCachedOrder,
      ChangeBootOrderEntry,
      ChangeDriverOrderEntry,
      ChangeLegacyDeviceEntry,
      MatchDefaultLegacyOrder,
      LoadDefaultOrderAt,
      SaveOrderAt,
      RestoreAllRemovedOptions,
      TakeBootNowSelection,
      RestoreBootNowSelection,
  };
}
