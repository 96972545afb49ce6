#include "forms/variables/default_sets.h"

#include "engine/hook_calls.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/packages/all_forms.h"
#include "forms/questions/callbacks.h"
#include "forms/records/form_tables.h"
#include "forms/variables/engine_settings.h"
#include "forms/variables/nvar.h"
#include "forms/variables/order_handlers.h"
#include "forms/variables/variable_cache.h"
#include "lib/status_codes.h"
#include "lib/variables.h"
#include "platform/partners/factory_defaults.h"
#include "platform/scope_exit.h"

namespace {

constexpr size_t kPasswordBytes = offsetof(EngineSettings, quietBoot);

bool StartFromStoredValues() {
  if (!MfgDefaultsCache->Reset() || !StdDefaultsCache->Reset()) return false;
  for (uint32_t index = 0; index < StdDefaultsCache->size(); ++index) {
    RefreshCacheEntry(*StdDefaultsCache, index);
    MfgDefaultsCache->Replace(index, CopyOfBytes(StdDefaultsCache->Bytes(index)));
  }
  return true;
}

void TakeControlDefaults(const ControlRecord& control) {
  const uint32_t index = control.variableIndex;
  if (IsListVariable(index)) return;
  if (control.valueWidth == 0 || !control.opcode) return;

  const uint16_t offset = GetQuestionOffset(control);
  LogIfFailed(CopyVariableBytes(kWriteBytes, *MfgDefaultsCache, index, offset, control.ManufacturingDefault()),
              u"CopyVariableBytes");
  LogIfFailed(CopyVariableBytes(kWriteBytes, *StdDefaultsCache, index, offset, control.StandardDefault()),
              u"CopyVariableBytes");
}

// The named records of a store, walked once for all the variables that look for theirs. Without the memory to keep
// them, each variable walks the store itself.
class StoreRecords {
 public:
  explicit StoreRecords(const NvarStore& store) : store_(store) {
    for (auto record = NvarFirstRecord(store); record && complete_; record = NvarNextRecord(*record, store)) {
      complete_ = records_.Append(*record);
    }
  }

  // The first record of the walk that names the variable gives its data.
  std::optional<ByteView> Find(std::u16string_view name, const EFI_GUID& guid) const {
    if (!complete_) return NvarGetVariable(name, guid, store_);
    for (const NvarRecord& record : records_) {
      if (NvarMatchName(record, name, guid)) return NvarGetData(record, store_);
    }
    return std::nullopt;
  }

 private:
  const NvarStore& store_;
  Vector<NvarRecord> records_;
  bool complete_ = true;
};

void ApplyNvarDefault(uint32_t index, const StoreRecords& store, VarCacheEntry& entry) {
  const VariableRecord& record = Variables()[index];
  const auto data = store.Find(record.name, record.guid);
  if (!data || data->empty()) return;

  // Loading defaults must not take the passwords away.
  const bool hasPasswords = index == VARIDX_ENGINE_SETTINGS && std::min(data->size(), entry.size()) > kPasswordBytes;
  const size_t kept = hasPasswords ? kPasswordBytes : 0;
  if (!entry.Resize(std::max(entry.size(), data->size()))) return;
  std::copy(data->begin() + kept, data->end(), entry.begin() + kept);
}

void ApplyDefaultStore(const CHAR16* name, VarCacheArray& set) {
  const VariableData image = ReadVariableAlloc(name, kDefaultStoresGuid);
  const NvarStore store = NvarInitStore(image.Bytes());
  const StoreRecords records(store);
  for (uint32_t index = 0; index < set.size(); ++index) ApplyNvarDefault(index, records, *set.Entry(index));
}

void SetDefaultOrder(uint32_t index, VarCacheEntry order) {
  MfgDefaultsCache->Replace(index, {});
  StdDefaultsCache->Replace(index, std::move(order));
}

void LoadDefaultOrders() {
  const VariableData boot = ReadVariableAlloc(u"DefaultBootOrder", kDefaultBootOrderGuid);
  const VariableData drivers = ReadVariableAlloc(u"DefaultDriverOrder", kDefaultDriverOrderGuid);
  const VariableData legacy = ReadVariableAlloc(u"DefaultLegacyDevOrder", kDefaultLegacyDevOrderGuid);
  SetDefaultOrder(VARIDX_BOOT_ORDER, CopyOfBytes(boot.Bytes()));
  SetDefaultOrder(VARIDX_DRIVER_ORDER, CopyOfBytes(drivers.Bytes()));
  SetDefaultOrder(VARIDX_LEGACY_DEV_ORDER, CachedOrders.matchDefaultLegacyOrder(legacy.Bytes()));
}

[[nodiscard]] EFI_STATUS CreateEngineSettings() {
  if (ReadVariableByIndex(VARIDX_ENGINE_SETTINGS).size() >= sizeof(EngineSettings)) return EFI_SUCCESS;

  uint8_t settings[sizeof(EngineSettings)];
  IgnoreStatus(CopyVariableBytes(kReadBytes, *VariableCache, VARIDX_ENGINE_SETTINGS, 0, settings),
               "a failed read leaves the value that was set before it");
  const EFI_STATUS status = WriteVariableByIndex(VARIDX_ENGINE_SETTINGS, settings);
  RefreshCacheEntry(*MfgDefaultsCache, VARIDX_ENGINE_SETTINGS);
  RefreshCacheEntry(*StdDefaultsCache, VARIDX_ENGINE_SETTINGS);
  return status;
}

}  // namespace

[[nodiscard]] EFI_STATUS InitDefaultBuffers() {
  if (!StartFromStoredValues()) return EFI_OUT_OF_RESOURCES;
  for (const PageRecord* page : Pages()) {
    if (!page->IsPresent()) continue;
    for (const ControlRecord* control : PageControls(*page)) TakeControlDefaults(*control);
  }
  ApplyDefaultStore(u"StdDefaults", *StdDefaultsCache);
  ApplyDefaultStore(u"MfgDefaults", *MfgDefaultsCache);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS LoadDefaultSets() {
  if (const EFI_STATUS status = InitDefaultBuffers(); EFI_ERROR(status)) return status;
  *StoredLanguage = ReadVariableByIndex(VARIDX_LANGUAGE);
  LoadDefaultOrders();
  HookAfterDefaultsBuilt();
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS FirstBootVariableInit() {
  ScopeExit forgetSnapshot(FreeVariableSnapshot);
  if (const EFI_STATUS status = ParseAllForms(); EFI_ERROR(status)) return status;
  CallAllInteractiveControls(CallbackKind::FormOpen);
  if (const EFI_STATUS status = LoadDefaultSets(); EFI_ERROR(status)) return status;
  if (const EFI_STATUS status = LoadVariableCache(&*StdDefaultsCache); EFI_ERROR(status)) return status;
  CallAllInteractiveControls(CallbackKind::Retrieve);
  return CreateEngineSettings();
}
