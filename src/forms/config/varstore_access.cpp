#include "forms/config/varstore_access.h"

#include "forms/config/config_strings.h"
#include "forms/questions/driver_call.h"
#include "forms/records/records.h"
#include "forms/strings/hii_protocols.h"
#include "lib/text.h"

namespace {

struct IndexRange {
  uint32_t first;
  uint32_t last;
};

// Where the setup data places the variables that belong to no driver.
constexpr IndexRange kVariableServiceRanges[] = {{1, 15}, {22, 25}, {47, 54}};

constexpr EFI_GUID kUndiStoreGuid = "A31ABB16-C627-475B-988E-7EE0776740F3"_guid;

bool IsNameValue(const VariableRecord& record) { return record.flags & kVariableNameValue; }

bool IsUndiStore(const VariableRecord& record) {
  return record.guid == kUndiStoreGuid && StrEqual(record.name, u"UndiNVData");
}

// The header, and what selects the value within the store.
[[nodiscard]] EFI_STATUS BuildRequest(const VariableRecord& record, UINTN offset, UINTN width, ConfigText& request) {
  const EFI_STATUS status = GetConfigHeader(record, request);
  if (EFI_ERROR(status)) return status;
  if (IsNameValue(record)) {
    request.Append(u"&");
    request.Append(record.name);
  } else {
    AppendOffsetWidth(request, offset, width);
  }
  return request.Status();
}

// The routing protocol only understands requests for blocks, so a named value is asked of its driver.
[[nodiscard]] EFI_STATUS SendRequest(const VariableRecord& record, const CHAR16* request, PoolPtr<CHAR16>& response) {
  const CallbackContextScope context(record.handle, 0);
  const DriverCallScope calling;
  EFI_STRING progress = nullptr;
  EFI_STRING results = nullptr;
  EFI_STATUS status;
  if (IsNameValue(record)) {
    EFI_HII_CONFIG_ACCESS_PROTOCOL* access = nullptr;
    status = GetConfigAccess(record.handle, access);
    if (!EFI_ERROR(status)) status = access->ExtractConfig(access, request, &progress, &results);
  } else {
    status = gHiiConfigRouting->ExtractConfig(gHiiConfigRouting, request, &progress, &results);
  }
  if (!EFI_ERROR(status)) response.reset(results);  // a failed call may leave anything there
  return status;
}

}  // namespace

bool UsesVariableServices(uint32_t index, const VariableRecord& record) {
  if (record.flags & kVariableEfiStore) return true;
  return std::any_of(std::begin(kVariableServiceRanges), std::end(kVariableServiceRanges),
                     [index](IndexRange range) { return index >= range.first && index <= range.last; });
}

[[nodiscard]] EFI_STATUS ExtractVarstoreData(const VariableRecord& record, UINTN offset, MutableBytes data) {
  ConfigText request;
  PoolPtr<CHAR16> response;
  EFI_STATUS status = BuildRequest(record, offset, data.size(), request);
  if (!EFI_ERROR(status)) status = SendRequest(record, request.Text(), response);
  if (EFI_ERROR(status)) return status;
  return ParseConfigResponse(response.get(), IsNameValue(record) ? record.name : nullptr, data);
}

[[nodiscard]] EFI_STATUS RouteVarstoreData(const VariableRecord& record, ByteView data) {
  if (IsUndiStore(record)) return EFI_SUCCESS;

  ConfigText configuration;
  const EFI_STATUS status = BuildRequest(record, 0, data.size(), configuration);
  if (EFI_ERROR(status)) return status;
  if (IsNameValue(record)) {
    configuration.Append(u"=");
    configuration.AppendNamedValue(data);
    configuration.Append(u"&");
  } else {
    configuration.Append(kConfigValueKey);
    configuration.AppendBlock(data);
  }
  return EFI_ERROR(configuration.Status()) ? configuration.Status() : RouteConfiguration(configuration.Text());
}

[[nodiscard]] EFI_STATUS RouteConfiguration(const CHAR16* configuration) {
  const EFI_STATUS status = LocateHiiProtocols();
  if (EFI_ERROR(status)) return status;
  const DriverCallScope calling;
  EFI_STRING progress = nullptr;
  return gHiiConfigRouting->RouteConfig(gHiiConfigRouting, configuration, &progress);
}
