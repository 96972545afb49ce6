#include "engine/boot/option_kinds.h"

#include "engine/boot/boot_entries.h"

namespace {

void PublishCount(const CHAR16* name, const EFI_GUID& guid, uint16_t count) {
  WriteVariable(name, guid, kVolatileBootVariable, BytesOf(count));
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

EFI_STATUS OptionKind::WriteStoredOrder(std::span<const uint16_t> order) const {
  const ByteView bytes = ViewBytes(order.data(), order.size_bytes());
  const EFI_STATUS status = WriteVariable(orderName, kGlobalVariableGuid, kStoredRuntimeVariable, bytes);
  return order.empty() && status == EFI_NOT_FOUND ? EFI_SUCCESS : status;
}

void OptionKind::MoveHiddenOptionsBack(std::span<uint16_t> order) const {
  SwapToBack(order, [this](uint16_t number) { return IsHidden(number); });
}

void OptionKind::PublishCounts() const {
  if (this == &kDriverOptions) return PublishCount(u"DriverManager", kDriverManagerGuid, DriverOptionCount());
  PublishCount(u"BootManager", kBootManagerGuid, BootOptionCount());
  PublishCount(u"BootNowCount", kBootNowCountGuid, GetBootEntryCount());
}
