// The user's own default set: a count, then a record and the bytes for each variable.
#include "engine/hook_calls.h"
#include "forms/records/form_tables.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/leaving_setup.h"
#include "forms/variables/variable_cache.h"
#include "lib/status_codes.h"

namespace {

struct [[gnu::packed]] UserDefaultsRecord {
  uint32_t index;
  uint16_t size;
  EFI_GUID guid;
  CHAR16 name[kVariableNameCapacity];
};
static_assert(sizeof(UserDefaultsRecord) == 102);

constexpr uint32_t kLeftOut[] = {VARIDX_USER_DEFAULTS,    VARIDX_LINK_TABLE,        VARIDX_BOOT_ORDER,
                                 VARIDX_LEGACY_DEV_ORDER, VARIDX_BOOT_OPTION_COUNT, VARIDX_BOOT_ENTRY_COUNT};

bool IsLeftOut(uint32_t index) {
  return std::find(std::begin(kLeftOut), std::end(kLeftOut), index) != std::end(kLeftOut);
}

bool AppendRecord(VarCacheEntry& set, uint32_t index) {
  ByteView value = VariableCache->Bytes(index);
  if (value.size() > UINT16_MAX) value = {};
  const VariableRecord& variable = Variables()[index];
  UserDefaultsRecord record{index, static_cast<uint16_t>(value.size()), variable.guid, {}};
  for (size_t i = 0; variable.name[i]; ++i) record.name[i] = variable.name[i];
  return set.AppendAll(BytesOf(record)) && set.AppendAll(value);
}

bool Names(const UserDefaultsRecord& record, const VariableRecord& variable) {
  if (EFI_GUID{record.guid} != variable.guid) return false;
  size_t i = 0;
  while (variable.name[i] && variable.name[i] == record.name[i]) ++i;
  return variable.name[i] == record.name[i];
}

// Indices shift when other drivers' forms come or go, so the stored one is only the first place to look.
std::optional<uint32_t> FindRecordVariable(const UserDefaultsRecord& record) {
  const VariableRecord* same = FindVariable(record.index);
  if (same && VariableCache->Bytes(record.index).size() == record.size && Names(record, *same)) return +record.index;
  for (uint32_t index = 0; index < Variables().size(); ++index) {
    if (Variables()[index].size == record.size && Names(record, Variables()[index])) return index;
  }
  return std::nullopt;
}

}  // namespace

[[nodiscard]] EFI_STATUS SaveUserDefaults() {
  uint32_t count = 0;
  VarCacheEntry set;
  if (!set.Resize(sizeof(count))) return EFI_OUT_OF_RESOURCES;
  for (uint32_t index = 0; index < Variables().size(); ++index) {
    if (IsLeftOut(index)) continue;
    if (!AppendRecord(set, index)) return EFI_OUT_OF_RESOURCES;
    ++count;
  }
  WriteAt(set, 0, count);
  return WriteVariableByIndex(VARIDX_USER_DEFAULTS, set);
}

void RestoreUserDefaults() {
  const VarCacheEntry set = GetCachedVariableCopy(VARIDX_USER_DEFAULTS);
  if (set.empty()) return;

  ByteReader in(set);
  for (auto count = in.Read<uint32_t>(); count > 0; --count) {
    const auto record = in.Read<UserDefaultsRecord>();
    const ByteView value = in.Take(record.size);
    if (in.Failed()) break;
    if (const auto index = FindRecordVariable(record))
      LogIfFailed(CopyVariableBytes(kWriteBytes, *VariableCache, *index, 0, value), u"CopyVariableBytes");
  }
  HookAfterLoadUserDefaults();
  SetResetOnExit(ResetReason::UserDefaultsLoaded);
}
