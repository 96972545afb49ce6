#include "forms/variables/variable_storage.h"

#include "base/state.h"
#include "forms/config/varstore_access.h"
#include "forms/records/form_tables.h"
#include "forms/variables/variable_cache.h"
#include "lib/variables.h"

namespace {

constexpr EFI_VARSTORE_ID kResetPendingStoreId = 0xF017;

// Every variable as it was last read from storage.
constinit Global<VarCacheArray> gSnapshot;

uint32_t AttributesOf(const VariableRecord& record) {
  return record.attributes ? record.attributes : kStoredRuntimeVariable;
}

// The record learns the stored attributes, because a write with any others would be refused. Every variable is read
// at each setup entry, so the bytes go straight into the entry.
VarCacheEntry ReadUefiVariable(VariableRecord& record) {
  VarCacheEntry data;
  UINTN size = 0;
  uint32_t attributes = 0;
  const bool read = gRT->GetVariable(record.name, &record.guid, nullptr, &size, nullptr) == EFI_BUFFER_TOO_SMALL &&
                    data.Resize(size) &&
                    !EFI_ERROR(gRT->GetVariable(record.name, &record.guid, &attributes, &size, data.data()));
  record.attributes = read ? attributes : AttributesOf(record);
  if (!read) return {};
  data.Truncate(size);
  return data;
}

VarCacheEntry ReadDriverStore(const VariableRecord& record) {
  VarCacheEntry data;
  if (record.size == 0 || !data.Resize(record.size) || EFI_ERROR(ExtractVarstoreData(record, 0, data))) return {};
  return data;
}

[[nodiscard]] EFI_STATUS Store(uint32_t index, const VariableRecord& record, ByteView data) {
  if (record.flags & kVariableNoWrite) return EFI_SUCCESS;
  if (!UsesVariableServices(index, record)) return RouteVarstoreData(record, data);
  return WriteVariable(record.name, record.guid, AttributesOf(record), data);
}

bool UpdateSnapshot() {
  if (gSnapshot->size() == Variables().size() && PostState > PostPhase::EnteringSetup) return true;
  if (!gSnapshot->Reset()) return false;
  for (uint32_t index = 0; index < gSnapshot->size(); ++index) RefreshCacheEntry(*gSnapshot, index);
  return true;
}

// Pages come and go while the snapshot lasts.
void UpdateSnapshotPageCount() {
  uint16_t pages;
  if (gSnapshot->Bytes(VARIDX_DYNAMIC_PAGES).empty()) return;
  if (EFI_ERROR(GetVariableValue(VARIDX_DYNAMIC_PAGES, 0, sizeof(pages), &pages))) return;
  WriteAt(gSnapshot->Bytes(VARIDX_DYNAMIC_PAGES), 0, pages);
}

}  // namespace

VarCacheEntry ReadVariableByIndex(uint32_t index) {
  VariableRecord* record = FindVariable(index);
  if (!record) return {};
  if (record->flags & kVariableCacheOnly) return CopyOfBytes(VariableCache->Bytes(index));
  return UsesVariableServices(index, *record) ? ReadUefiVariable(*record) : ReadDriverStore(*record);
}

[[nodiscard]] EFI_STATUS WriteVariableByIndex(uint32_t index, ByteView data) {
  const VariableRecord* record = FindVariable(index);
  if (!record || !data.data()) return EFI_INVALID_PARAMETER;
  const EFI_STATUS status = Store(index, *record, data);
  if (!EFI_ERROR(status)) RefreshCachedVariable(index);
  return status;
}

[[nodiscard]] EFI_STATUS ReadAllVariables(VarCacheArray& out) {
  if (!UpdateSnapshot() || !out.Reset()) return EFI_OUT_OF_RESOURCES;
  UpdateSnapshotPageCount();
  for (uint32_t index = 0; index < out.size(); ++index) {
    if (!out.Entry(index)->Assign(gSnapshot->Bytes(index))) return EFI_OUT_OF_RESOURCES;
  }
  return EFI_SUCCESS;
}

void FreeVariableSnapshot() { gSnapshot->Clear(); }

const VariableRecord* FindVariableByStoreId(uint32_t* index) {
  for (const VariableRecord& record : Variables()) {
    if (record.varstoreId != kResetPendingStoreId) continue;
    if (index) *index = &record - Variables().data();
    return &record;
  }
  return nullptr;
}
