#include "engine/boot/option_kinds.h"

#include "engine/boot/boot_entries.h"
#include "forms/variables/variable_cache.h"
#include "lib/status_codes.h"

namespace {

void PublishCount(VariableIndex index, const CHAR16* name, const EFI_GUID& guid, uint16_t count) {
  if (const EFI_STATUS status = WriteVariable(name, guid, kVolatileBootVariable, BytesOf(count)); EFI_ERROR(status))
    StatusCodeDebugPrint(u"Writing \"%s\" failed: %r\n", name, status);
  RefreshCacheEntry(*VariableCache, index);
}

}  // namespace

BootOptionRecord* OptionKind::Find(uint16_t number) const {
  for (BootOptionRecord& option : *list) {
    if (option.number == number) return &option;
  }
  return nullptr;
}

bool OptionKind::IsHidden(uint16_t number) const {
  const BootOptionRecord* option = Find(number);
  return option && option->IsHidden();
}

[[nodiscard]] EFI_STATUS OptionKind::WriteStoredOrder(std::span<const uint16_t> order) const {
  const ByteView bytes = ViewBytes(order.data(), order.size_bytes());
  const EFI_STATUS status = WriteVariable(orderName, kGlobalVariableGuid, kStoredRuntimeVariable, bytes);
  return order.empty() && status == EFI_NOT_FOUND ? EFI_SUCCESS : status;
}

void OptionKind::MoveHiddenOptionsBack(std::span<uint16_t> order) const {
  SwapToBack(order, [this](uint16_t number) { return IsHidden(number); });
}

void OptionKind::PublishCounts() const {
  if (this == &kDriverOptions) {
    PublishCount(VARIDX_DRIVER_OPTION_COUNT, u"DriverManager", kDriverManagerGuid, DriverOptionCount());
  } else {
    PublishCount(VARIDX_BOOT_OPTION_COUNT, u"BootManager", kBootManagerGuid, BootOptionCount());
    PublishCount(VARIDX_BOOT_ENTRY_COUNT, u"BootNowCount", kBootNowCountGuid, GetBootEntryCount());
  }
}
