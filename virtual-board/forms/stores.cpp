#include "virtual-board/forms/stores.h"

#include <algorithm>

#include "board_forms.h"
#include "lib/config_hex.h"
#include "lib/format.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "lib/variables.h"
#include "platform/partners/factory_defaults.h"
#include "platform/protocol.h"
#include "platform/vector.h"
#include "virtual-board/forms/live_values.h"

namespace vboard {
namespace {

using forms::Store;

// The store that a configuration string begins with: "GUID=...&NAME=...&".
const Store* FindStore(const CHAR16* text) {
  const auto isNamed = [text](const Store* store) {
    CHAR16 guid[2 * sizeof(EFI_GUID) + 1], name[160], header[210];
    UINTN nameSize = sizeof name;
    IgnoreStatus(BytesToConfigHex(guid, BytesOf(store->guid).data(), sizeof(EFI_GUID)),
                 "the room for the digits was made just before");
    IgnoreStatus(NameToConfigHex(name, &nameSize, store->name), "the room for the digits was made just before");
    return StrCompareN(text, header, FormatUnicode(header, u"GUID=%s&NAME=%s&", guid, name)) == 0;
  };
  const auto found = std::find_if(std::begin(forms::kStores), std::end(forms::kStores), isNamed);
  return found == std::end(forms::kStores) ? nullptr : *found;
}

// What the variable lacks, or all of it when there is none, comes from the defaults.
bool ReadStore(const Store& store, Vector<uint8_t>& bytes) {
  if (&store == &forms::BoardStatus::kStore) return bytes.Assign(BytesOf(UptimeSeconds()));
  if (!bytes.Assign(store.defaults)) return false;
  const VariableData stored = ReadVariableAlloc(store.name, store.guid);
  std::copy_n(stored.buffer.get(), std::min(stored.size, bytes.size()), bytes.begin());
  return true;
}

void CreateStore(const Store& store) {
  UINTN size = 0;
  IgnoreStatus(gRT->GetVariable(store.name, &store.guid, nullptr, &size, nullptr),
               "a failed read leaves the value that was set before it");
  if (size != store.defaults.size())
    LogIfFailed(WriteVariable(store.name, store.guid, store.attributes, store.defaults), u"Writing store.name");
}

}  // namespace

void CreateStores() {
  for (const Store* store : forms::kStores) {
    if (store->own) CreateStore(*store);
  }
  LogIfFailed(WriteVariable(u"StdDefaults", kDefaultStoresGuid, kVolatileBootVariable, forms::kStandardDefaults),
              u"Writing \"StdDefaults\"");
  LogIfFailed(WriteVariable(u"MfgDefaults", kDefaultStoresGuid, kVolatileBootVariable, forms::kManufacturingDefaults),
              u"Writing \"MfgDefaults\"");
}

[[nodiscard]] EFI_STATUS EFIAPI ExtractStore(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const CHAR16* request,
                                             EFI_STRING* progress, EFI_STRING* results) {
  *progress = const_cast<CHAR16*>(request);
  const Store* store = request ? FindStore(request) : nullptr;
  if (!store) return EFI_NOT_FOUND;
  Vector<uint8_t> bytes;
  if (!ReadStore(*store, bytes)) return EFI_OUT_OF_RESOURCES;
  const auto* routing = LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
  return routing->BlockToConfig(routing, request, bytes.data(), bytes.size(), results, progress);
}

[[nodiscard]] EFI_STATUS EFIAPI RouteStore(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const CHAR16* configuration,
                                           EFI_STRING* progress) {
  *progress = const_cast<CHAR16*>(configuration);
  const Store* store = configuration ? FindStore(configuration) : nullptr;
  if (!store) return EFI_NOT_FOUND;
  if (!store->own) return EFI_WRITE_PROTECTED;
  Vector<uint8_t> bytes;
  if (!ReadStore(*store, bytes)) return EFI_OUT_OF_RESOURCES;

  const auto* routing = LocateProtocol<EFI_HII_CONFIG_ROUTING_PROTOCOL>();
  UINTN size = bytes.size();
  const EFI_STATUS status = routing->ConfigToBlock(routing, configuration, bytes.data(), &size, progress);
  return EFI_ERROR(status) ? status : WriteVariable(store->name, store->guid, store->attributes, bytes);
}

}  // namespace vboard
