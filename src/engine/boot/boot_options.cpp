#include "engine/boot/boot_options.h"

#include "engine/boot/boot_entries.h"
#include "engine/boot/boot_order.h"
#include "engine/boot/legacy_groups.h"
#include "engine/boot/option_kinds.h"
#include "forms/variables/variable_cache.h"
#include "platform/partners/post_manager.h"
#include "platform/protocol.h"

namespace {

// By number, because the records move.
constinit std::optional<uint16_t> gCurrentLegacyGroup;

[[nodiscard]] EFI_STATUS RemoveOption(const OptionKind& kind, uint16_t number) {
  BootOptionRecord* option = kind.Find(number);
  VarCacheEntry* order = VariableCache->Entry(kind.orderIndex);
  if (!option || !order || order->empty()) return EFI_NOT_FOUND;
  if (!kind.removed->Reserve(kind.removed->size() + 1)) return EFI_OUT_OF_RESOURCES;

  // The row of an option that is switched off holds the disabled number.
  std::span<uint16_t> numbers = MutableOptionNumbers(*order);
  auto row = std::find(numbers.begin(), numbers.end(), number);
  if (row == numbers.end()) row = std::find(numbers.begin(), numbers.end(), kind.disabledNumber);
  if (row != numbers.end()) {
    std::rotate(row, row + 1, numbers.end());
    numbers = numbers.first(numbers.size() - 1);
  }
  kind.MoveHiddenOptionsBack(numbers);
  order->Truncate(numbers.size_bytes());

  const size_t position = option - kind.list->data();
  (void)kind.removed->Append({std::move(*option), position});  // the room was reserved above
  kind.list->RemoveAt(position);
  SetupModified = true;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS SetCount(VariableIndex index, uint16_t count) {
  return SetVariableValue(index, 0, sizeof(count), &count);
}

[[nodiscard]] EFI_STATUS ReportSuccess(const PostManagerProtocol& postManager, const CHAR16* message) {
  uint8_t button;
  return postManager.DisplayMsgBox(u"SUCCESS", message, kBoxOk, &button);
}

}  // namespace

uint16_t BootOptionRecord::LegacyType() const {
  if (Path()->Length < offsetof(BBS_BBS_DEVICE_PATH, StatusFlag)) return 0;
  return *ReadAt<uint16_t>(filePathList, offsetof(BBS_BBS_DEVICE_PATH, DeviceType));
}

BootOptionRecord* FindBootOption(uint16_t number) { return kBootOptions.Find(number); }

BootOptionRecord* FindDriverOption(uint16_t number) { return kDriverOptions.Find(number); }

const CHAR16* GetBootOptionDisplayName(const BootOptionRecord& option) {
  return option.IsLegacy() ? GetLegacyGroupName(option) : option.description.get();
}

const CHAR16* GetLegacyGroupName(const BootOptionRecord& option) {
  const auto group = ReadLegacyGroup(VariableCache->Bytes(VARIDX_LEGACY_DEV_ORDER), option.groupOffset);
  if (!group) return nullptr;
  if (!option.HasLegacyGroup() || group->entries.empty()) return option.description.get();

  if (group->entries.front() == BootDisabledNumber) return u"Disabled in BBS Order";
  for (const LegacyDeviceEntry& device : option.devices) {
    if (device.bbsIndex == group->entries.front()) return device.name;
  }
  return option.description.get();
}

void SelectLegacyBootGroup(uint16_t n) {
  for (const BootOptionRecord& option : *BootOptionList) {
    if (!option.IsLegacy() || option.IsHidden() || n-- > 0) continue;
    gCurrentLegacyGroup = option.number;
    return;
  }
}

const BootOptionRecord* CurrentLegacyGroup() {
  return gCurrentLegacyGroup ? FindBootOption(*gCurrentLegacyGroup) : nullptr;
}

[[nodiscard]] EFI_STATUS DeleteBootOption(uint16_t number) {
  const auto* postManager = LocateProtocol<PostManagerProtocol>();
  if (!postManager) return EFI_NOT_FOUND;
  if (const BootOptionRecord* option = FindBootOption(number); option && option->IsLegacy()) return EFI_UNSUPPORTED;

  EFI_STATUS status = RemoveOption(kBootOptions, number);
  if (!EFI_ERROR(status)) status = SetCount(VARIDX_BOOT_OPTION_COUNT, BootOptionCount());
  if (!EFI_ERROR(status)) status = SetCount(VARIDX_BOOT_ENTRY_COUNT, GetBootEntryCount());
  return EFI_ERROR(status) ? status : ReportSuccess(*postManager, u"Boot Option Deleted Successfully");
}

void DeleteDriverOption(uint16_t number) {
  const auto* postManager = LocateProtocol<PostManagerProtocol>();
  if (!postManager || EFI_ERROR(RemoveOption(kDriverOptions, number))) return;
  if (EFI_ERROR(SetCount(VARIDX_DRIVER_OPTION_COUNT, DriverOptionCount()))) return;
  IgnoreStatus(ReportSuccess(*postManager, u"Driver Deleted Successfully"),
               "a message that cannot be shown leaves nothing to decide");
}
