/*
 * Records what is reported through a status-code protocol that it installs itself. Report sorts
 * each call into one of two logs in gListener, and the accessors read them. StartStatusCodes must
 * run before the first report, and running it again empties both logs.
 */
#include "tests/host/uefi/status_codes.h"

#include "tests/host/uefi/handles.h"
#include "tests/host/uefi/services.h"

namespace host {
namespace {

struct Listener {
  EFI_STATUS_CODE_PROTOCOL protocol;
  std::vector<StatusCode> codes;
  std::string debugText;
} gListener;

EFI_STATUS Report(EFI_STATUS_CODE_TYPE type, EFI_STATUS_CODE_VALUE value, uint32_t, const EFI_GUID*,
                  const EFI_STATUS_CODE_DATA* data) {
  // Debug codes go into the text, and those without string data leave no trace.
  if ((type & EFI_STATUS_CODE_TYPE_MASK) != EFI_DEBUG_CODE) {
    gListener.codes.push_back({type, value});
  } else if (data != nullptr && data->Type == EFI_STATUS_CODE_STRING_DATA::kGuid) {
    gListener.debugText += reinterpret_cast<const EFI_STATUS_CODE_STRING_DATA*>(data)->Ascii;
  }
  return EFI_SUCCESS;
}

}  // namespace

const std::vector<StatusCode>& StatusCodes() { return gListener.codes; }

std::vector<EFI_STATUS_CODE_VALUE> StatusCodeValues() {
  std::vector<EFI_STATUS_CODE_VALUE> values;
  for (const StatusCode& code : gListener.codes) values.push_back(code.value);
  return values;
}

const std::string& DebugText() { return gListener.debugText; }

void ForgetStatusCodes() {
  gListener.codes.clear();
  gListener.debugText.clear();
}

void StartStatusCodes() {
  // This clears the protocol too, so it has to come before Implement fills in the function
  // pointer.
  gListener = {};
  Implement<Report>(gListener.protocol.ReportStatusCode);
  Install(&gListener.protocol);
}

}  // namespace host
