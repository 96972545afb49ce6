// Finding the boot and driver options among the variables, once for each boot.
#include "engine/boot/boot_devices.h"
#include "engine/boot/boot_order.h"
#include "engine/boot/legacy_binding.h"
#include "engine/boot/option_kinds.h"
#include "engine/post/boot_flow.h"
#include "engine/post/hot_keys.h"
#include "forms/strings/hii_protocols.h"
#include "forms/variables/variable_cache.h"
#include "lib/format.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "lib/variable_names.h"

namespace {

void AppendSizeSuffix(BootOptionRecord& option) {
  const PoolPtr<CHAR16> suffix = GetDeviceSizeSuffix(option.Path());
  if (!suffix) return;
  TrimTrailingBlanks(option.description.get());
  PoolPtr<CHAR16> description = FormatUnicodeAlloc(u"%s%s", option.description.get(), suffix.get());
  if (description) option.description = std::move(description);
}

// Skips an option that is unreadable or unsound, and a second spelling of a number.
[[nodiscard]] EFI_STATUS AddOption(const OptionKind& kind, const CHAR16* name) {
  const auto number = ParseNumberedName(name, kind.prefix);
  if (!number || kind.Find(*number)) return EFI_SUCCESS;
  const VariableData variable = ReadVariableAlloc(name, kGlobalVariableGuid);
  const auto option = ParseLoadOption(variable.Bytes());
  if (!option) return variable.outOfMemory ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;

  BootOptionRecord record;
  record.number = *number;
  StrCopy(record.variableName, name);
  record.attributes = option->attributes;
  record.description = StrFromBytes(option->description);
  if (!record.description || !record.filePathList.Assign(option->filePathList) ||
      !record.optionalData.Assign(option->optionalData)) {
    return EFI_OUT_OF_RESOURCES;
  }
  if (&kind == &kBootOptions) AppendSizeSuffix(record);
  return kind.list->Append(std::move(record)) ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

[[nodiscard]] EFI_STATUS AddVariable(EFI_UNICODE_COLLATION2_PROTOCOL& collation, const CHAR16* name) {
  const auto matches = [&](const CHAR16* pattern) { return collation.MetaiMatch(&collation, name, pattern); };
  if (matches(u"boot[0-9a-f][0-9a-f][0-9a-f][0-9a-f]")) return AddOption(kBootOptions, name);
  if (matches(u"Driver[0-9a-f][0-9a-f][0-9a-f][0-9a-f]")) return AddOption(kDriverOptions, name);
  if (matches(u"Key[0-9a-f][0-9a-f][0-9a-f][0-9a-f]")) AddBootOptionHotKey(name);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS AddAllVariables(EFI_UNICODE_COLLATION2_PROTOCOL& collation) {
  VariableNameScan scan;
  while (scan.Next()) {
    if (const EFI_STATUS status = AddVariable(collation, scan.Name()); EFI_ERROR(status)) return status;
  }
  return scan.IsComplete() ? EFI_SUCCESS : EFI_ABORTED;
}

// A fast boot has no time for the others.
[[nodiscard]] EFI_STATUS AddFirstBootOption() {
  const auto number = ReadAt<uint16_t>(GetVariableCopy(VARIDX_BOOT_ORDER), 0);
  if (!number) return EFI_SUCCESS;
  OptionVariableName name;
  FormatUnicode(name, u"Boot%04X", *number);
  return AddOption(kBootOptions, name.data());
}

void Forget(const OptionKind& kind) {
  kind.list->Clear();
  kind.removed->Clear();
  kind.disabledNumber = kHighestOptionNumber;
}

void ChooseDisabledNumber(const OptionKind& kind) {
  while (kind.disabledNumber > 0 && kind.Find(kind.disabledNumber)) --kind.disabledNumber;
}

// Every option once: the active ones in their stored order, then new active ones, the inactive and the hidden.
bool NormaliseOrder(const OptionKind& kind) {
  const VariableData stored = kind.ReadStoredOrder();
  Vector<uint16_t> order;
  if (stored.outOfMemory || !order.Reserve(kind.list->size())) return false;
  const auto add = [&order](uint16_t number) { return order.Contains(number) || order.Append(number); };

  for (const uint16_t number : OptionNumbers(stored.Bytes())) {
    if (const BootOptionRecord* option = kind.Find(number); option && option->IsActive()) add(number);
  }
  for (const BootOptionRecord& option : *kind.list) {
    if (option.IsActive()) add(option.number);
  }
  for (const BootOptionRecord& option : *kind.list) add(option.number);
  kind.MoveHiddenOptionsBack(order);
  LogIfFailed(kind.WriteStoredOrder(order), u"WriteStoredOrder");
  return true;
}

void NormaliseOrders() {
  if (NormaliseOrder(kBootOptions)) {
    // A board without legacy boot has no groups to build.
    if (const EFI_STATUS grouped = BuildLegacyBootGroups(); grouped != EFI_NOT_FOUND)
      LogIfFailed(grouped, u"BuildLegacyBootGroups");
    RefreshCachedVariable(VARIDX_BOOT_ORDER);
    RefreshCachedVariable(VARIDX_LEGACY_DEV_ORDER);
    kBootOptions.PublishCounts();
  }
  if (NormaliseOrder(kDriverOptions)) {
    kDriverOptions.PublishCounts();
    RefreshCachedVariable(VARIDX_DRIVER_ORDER);
  }
}

}  // namespace

[[nodiscard]] EFI_STATUS EnumerateBootOptions() {
  Forget(kBootOptions);
  Forget(kDriverOptions);
  EFI_UNICODE_COLLATION2_PROTOCOL* collation;
  if (const EFI_STATUS status = LocateUnicodeCollation(collation); EFI_ERROR(status)) return status;
  ClearBootOptionHotKeys();

  const bool fastBoot = ReadBootFlowVariable() == BootFlow::FastBoot;
  const EFI_STATUS status = fastBoot ? AddFirstBootOption() : AddAllVariables(*collation);
  BootOptionsIncomplete = EFI_ERROR(status);
  ChooseDisabledNumber(kBootOptions);
  ChooseDisabledNumber(kDriverOptions);
  // An order made from an incomplete list would lose the options that are missing.
  if (!fastBoot && !EFI_ERROR(status)) NormaliseOrders();
  return status;
}
