#include "forms/variables/variable_cache.h"

#include <optional>

#include "engine/hook_calls.h"
#include "forms/records/form_tables.h"
#include "forms/strings/languages.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/order_handlers.h"
#include "lib/status_codes.h"

namespace {

struct IndexRange {
  uint32_t first, last;
};

// Counts, selectors and scratch stores of the engine's own pages: writing one is not a change of a setting.
constexpr IndexRange kBookkeepingVariables[] = {{4, 4}, {9, 15}, {17, 20}, {22, 22}, {24, 30}};

bool IsSetting(uint32_t index) {
  return std::none_of(std::begin(kBookkeepingVariables), std::end(kBookkeepingVariables),
                      [index](IndexRange range) { return index >= range.first && index <= range.last; });
}

[[nodiscard]] EFI_STATUS FillFromFallback(const VarCacheArray& fallback) {
  EFI_STATUS status = EFI_SUCCESS;
  for (uint32_t index = 0; index < VariableCache->size(); ++index) {
    VarCacheEntry& entry = *VariableCache->Entry(index);
    if (entry.empty() && !entry.Assign(fallback.Bytes(index))) status = EFI_OUT_OF_RESOURCES;
  }
  return status;
}

// Replaces a language code that was read by its position in the setup language list, if it is there.
void GetLanguageSelection(MutableBytes out) {
  const std::optional<uint16_t> position = CachedLanguagePosition();
  if (!position) return;
  std::fill(out.begin(), out.end(), 0);
  memcpy(out.data(), &*position, std::min(out.size(), sizeof(*position)));
}

VarCacheEntry LanguageCodeAt(uint16_t position) {
  const auto languages = SetupLanguageCodes();
  if (position >= languages.size()) return {};
  const CHAR8* code = languages[position].code.get();
  return CopyOfBytes(ViewBytes(code, strlen(code) + 1));
}

// For a variable whose questions do not hold its bytes: the whole new value, or an empty one for a refused choice.
std::optional<VarCacheEntry> PrepareSpecialValue(uint32_t index, uint32_t offset, ByteView value) {
  uint16_t choice = 0;
  memcpy(&choice, value.data(), std::min(value.size(), sizeof(choice)));
  switch (index) {
    case VARIDX_LANGUAGE: return LanguageCodeAt(choice);
    case VARIDX_BOOT_ORDER: return CachedOrders.changeBootOrderEntry(choice, offset);
    case VARIDX_DRIVER_ORDER: return CachedOrders.changeDriverOrderEntry(choice, offset);
    case VARIDX_LEGACY_DEV_ORDER:
      if (VarCacheEntry order = CachedOrders.changeLegacyDeviceEntry(choice, offset); !order.empty()) return order;
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

[[nodiscard]] EFI_STATUS LoadVariableCache(const VarCacheArray* fallback) {
  if (*VariableCache) FreeVariableCache();
  if (Variables().empty()) return EFI_NOT_READY;
  if (const EFI_STATUS status = ReadAllVariables(*VariableCache); EFI_ERROR(status)) return status;

  const EFI_STATUS status = fallback ? FillFromFallback(*fallback) : EFI_SUCCESS;
  for (uint32_t index = 0; index < VariableCache->size(); ++index) CachedOrders.markDisabledInCachedOrder(index);
  return status;
}

void FreeVariableCache() {
  FreeVariableSnapshot();
  VariableCache->Clear();
}

void RefreshCachedVariable(uint32_t index) {
  if (!*VariableCache) LogIfFailed(LoadVariableCache(), u"LoadVariableCache");
  RefreshCacheEntry(*VariableCache, index);
  CachedOrders.markDisabledInCachedOrder(index);
}

[[nodiscard]] EFI_STATUS GetVariableValue(uint32_t index, uint32_t offset, UINTN width, void* out,
                                          bool fromStdDefaults) {
  if (!out) return EFI_INVALID_PARAMETER;
  const MutableBytes bytes(static_cast<uint8_t*>(out), width);
  VarCacheArray& source = fromStdDefaults || !*VariableCache ? *StdDefaultsCache : *VariableCache;
  const EFI_STATUS status = CopyVariableBytes(kReadBytes, source, index, offset, bytes);
  if (index == VARIDX_LANGUAGE && !EFI_ERROR(status)) GetLanguageSelection(bytes);
  return status;
}

[[nodiscard]] EFI_STATUS SetVariableValueQuiet(uint32_t index, uint32_t offset, UINTN width, const void* value) {
  if (!value || width == 0) return EFI_INVALID_PARAMETER;
  std::optional<VarCacheEntry> converted = PrepareSpecialValue(index, offset, ViewBytes(value, width));
  if (!converted) return CopyVariableBytes(kWriteBytes, *VariableCache, index, offset, ViewBytes(value, width));
  return !converted->empty() && VariableCache->Replace(index, std::move(*converted)) ? EFI_SUCCESS
                                                                                     : EFI_INVALID_PARAMETER;
}

[[nodiscard]] EFI_STATUS SetVariableValue(uint32_t index, uint32_t offset, UINTN width, const void* value) {
  EFI_STATUS status = SetVariableValueQuiet(index, offset, width, value);
  if (EFI_ERROR(status)) return status;

  if (index == VARIDX_LANGUAGE) status = WriteVariableByIndex(index, VariableCache->Bytes(index));
  if (IsSetting(index)) {
    HookValueChanged();
    SetupModified = true;
  }
  return status;
}

std::string_view CachedLanguageCode() {
  const ByteView cached = VariableCache->Bytes(VARIDX_LANGUAGE);
  return {reinterpret_cast<const char*>(cached.data()),
          static_cast<size_t>(std::find(cached.begin(), cached.end(), 0) - cached.begin())};
}

std::optional<uint16_t> CachedLanguagePosition() {
  const auto languages = SetupLanguageCodes();
  for (uint16_t position = 0; position < languages.size(); ++position) {
    if (CachedLanguageCode() == languages[position].code.get()) return position;
  }
  return std::nullopt;
}

VarCacheEntry GetCachedVariableCopy(uint32_t index, UINTN wanted) {
  const ByteView cached = VariableCache->Bytes(index);
  return CopyOfBytes(wanted == 0 || wanted > cached.size() ? cached : cached.first(wanted));
}

VarCacheEntry GetVariableCopy(uint32_t index, UINTN wanted) {
  VarCacheEntry copy = GetCachedVariableCopy(index, wanted);
  return copy.empty() ? ReadVariableByIndex(index) : std::move(copy);
}
