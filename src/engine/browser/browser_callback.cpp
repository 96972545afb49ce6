#include "engine/browser/browser_callback.h"

#include "engine/boot/boot_options.h"
#include "forms/questions/driver_call.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_protocols.h"
#include "forms/variables/exit_actions.h"
#include "forms/variables/variable_cache.h"
#include "lib/config_hex.h"
#include "lib/text.h"
#include "platform/global.h"

namespace {

// A driver asks for the size of the results first and for the results right after, and both times the same bytes
// would be converted. The conversion that was too long for the first call is kept for the next one.
class KeptConversion {
 public:
  // The conversion kept for exactly this request and these bytes, or null. Nothing stays kept.
  PoolPtr<CHAR16> Take(const ConfigText& request, ByteView bytes) {
    PoolPtr<CHAR16> configuration = std::move(configuration_);
    const bool same = configuration && StrEqual(request_.Text(), request.Text()) && SameBytes(bytes_, bytes);
    Forget();
    return same ? std::move(configuration) : nullptr;
  }

  // Without memory for the copies nothing is kept.
  void Keep(ConfigText& request, ByteView bytes, PoolPtr<CHAR16> configuration) {
    if (!bytes_.Assign(bytes)) return;
    std::swap(request_, request);
    configuration_ = std::move(configuration);
  }

  void Forget() {
    request_ = {};
    bytes_.Clear();
    configuration_.reset();
  }

 private:
  ConfigText request_;
  Vector<uint8_t> bytes_;
  PoolPtr<CHAR16> configuration_;
};

constinit Global<KeptConversion> gKeptConversion;

// Several drivers may declare the same store, so the one that is being called has the first claim.
std::optional<uint32_t> FindBufferStore(const EFI_GUID& guid, const CHAR16* name) {
  std::optional<uint32_t> found;
  for (uint32_t index = 0; name && index < Variables().size(); ++index) {
    const VariableRecord& record = Variables()[index];
    if (record.guid != guid || record.flags & (kVariableEfiStore | kVariableNameValue)) continue;
    if (!StrEqual(record.name, name)) continue;
    if (record.handle == CurrentCallbackContext().handle) return index;
    found = index;
  }
  return found;
}

// Steps over "KEY=" and the hexadecimal number behind it.
std::optional<size_t> TakeNumber(const CHAR16*& text, std::u16string_view key) {
  if (StrCompareN(text, key.data(), key.size()) != 0) return std::nullopt;
  text += key.size();
  if (HexDigitValue(*text) < 0) return std::nullopt;
  size_t number = 0;
  for (; HexDigitValue(*text) >= 0; ++text) {
    number = number * 16 + HexDigitValue(*text);
    if (number > UINT32_MAX) return std::nullopt;
  }
  return number;
}

// `text` begins with the offset's key.
bool ApplyBlock(MutableBytes store, const CHAR16* text) {
  constexpr std::u16string_view valueKey = kConfigValueKey;
  const auto offset = TakeNumber(text, u"OFFSET=");
  const auto width = TakeNumber(text, kConfigWidthKey);
  if (!offset || !width || *offset + *width > store.size()) return false;
  if (StrCompareN(text, valueKey.data(), valueKey.size()) != 0) return false;
  return *width == 0 || !EFI_ERROR(ConfigHexToBuffer(store.subspan(*offset, *width), text + valueKey.size()));
}

[[nodiscard]] EFI_STATUS RetrieveResults(const VariableRecord& record, ByteView bytes, UINTN& size, CHAR16* results) {
  ConfigText request;
  PoolPtr<CHAR16> configuration;
  EFI_STATUS status = GetConfigHeader(record, request);
  const size_t headerLength = request.Length();
  if (!EFI_ERROR(status)) status = VarstoreToConfig(record, bytes, request, configuration);
  if (EFI_ERROR(status)) return status;
  const size_t length = StrLength(configuration.get());
  if (length <= headerLength) return EFI_DEVICE_ERROR;

  const CHAR16* blocks = configuration.get() + headerLength + 1;
  const UINTN room = std::exchange(size, (length - headerLength) * sizeof(CHAR16));
  if (room < size) {
    gKeptConversion->Keep(request, bytes, std::move(configuration));
    return EFI_BUFFER_TOO_SMALL;
  }
  memcpy(results, blocks, size);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS StoreResults(uint32_t index, MutableBytes bytes, const CHAR16* results) {
  if (!results) return EFI_INVALID_PARAMETER;
  if (const EFI_STATUS status = ConfigToVarstore(bytes, results); EFI_ERROR(status)) return status;
  if (index == VARIDX_LEGACY_DEV_ORDER && !CurrentLegacyGroup()) return EFI_SUCCESS;
  return SetVariableValue(index, 0, bytes.size(), bytes.data());
}

}  // namespace

[[nodiscard]] EFI_STATUS EFIAPI BrowserCallback(const EFI_FORM_BROWSER2_PROTOCOL*, UINTN* resultsSize,
                                                EFI_STRING results, BOOLEAN retrieve, const EFI_GUID* variableGuid,
                                                const CHAR16* variableName) {
  if (!LoadingDefaults && !InDriverCall) return EFI_UNSUPPORTED;
  if (!resultsSize || (*resultsSize != 0 && !results)) return EFI_INVALID_PARAMETER;
  const std::optional<uint32_t> index =
      variableGuid ? FindBufferStore(*variableGuid, variableName) : CurrentCallbackContext().variableIndex;
  if (!index) return EFI_NOT_FOUND;

  const VariableRecord* record = FindVariable(*index);
  if (!record) return EFI_SUCCESS;
  if (record->flags & kVariableEfiStore) return EFI_INVALID_PARAMETER;
  if (record->flags & kVariableNameValue) return EFI_UNSUPPORTED;
  const ByteView cached = VariableCache->Bytes(*index);
  if (cached.empty()) return EFI_SUCCESS;
  // A copy only to be changed, or to reach the store's size.
  if (retrieve && cached.size() >= record->size) return RetrieveResults(*record, cached, *resultsSize, results);
  VarCacheEntry bytes = GetCachedVariableCopy(*index);
  if (bytes.size() < record->size && !bytes.Resize(record->size)) return EFI_OUT_OF_RESOURCES;
  if (retrieve) return RetrieveResults(*record, bytes, *resultsSize, results);
  gKeptConversion->Forget();  // the store is about to change
  return StoreResults(*index, bytes, results);
}

[[nodiscard]] EFI_STATUS VarstoreToConfig(const VariableRecord& record, ByteView bytes, ConfigText& request,
                                          PoolPtr<CHAR16>& configuration) {
  if (record.flags & kVariableNameValue) return EFI_UNSUPPORTED;
  AppendOffsetWidth(request, 0, record.size);
  if (EFI_ERROR(request.Status())) return request.Status();
  configuration = gKeptConversion->Take(request, bytes);
  if (configuration) return EFI_SUCCESS;
  EFI_STRING progress = nullptr;
  return gHiiConfigRouting->BlockToConfig(gHiiConfigRouting, request.Text(), bytes.data(), bytes.size(),
                                          Out(configuration), &progress);
}

[[nodiscard]] EFI_STATUS ConfigToVarstore(MutableBytes store, const CHAR16* configuration) {
  constexpr std::u16string_view offsetKey = u"OFFSET=";
  for (const CHAR16* key = configuration; key; key = FindConfigField(key, u"&")) {
    if (StrCompareN(key, offsetKey.data(), offsetKey.size()) != 0) continue;
    if (!ApplyBlock(store, key)) return EFI_INVALID_PARAMETER;
  }
  return EFI_SUCCESS;
}
