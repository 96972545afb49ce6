#include "lib/status_codes.h"

#include <algorithm>
#include <iterator>

#include "platform/protocol.h"

namespace {

constexpr size_t kDebugTextSize = 2008;
constexpr CHAR8 kOverflowNotice[] = "... DEBUG BUFFER OVERFLOW!!!\n";

EFI_STATUS Report(EFI_STATUS_CODE_TYPE type, EFI_STATUS_CODE_VALUE value, const EFI_STATUS_CODE_DATA* data) {
  static EFI_STATUS_CODE_PROTOCOL* service = nullptr;
  if (!service) service = LocateProtocol<EFI_STATUS_CODE_PROTOCOL>();
  return service ? service->ReportStatusCode(type, value, 0, nullptr, data) : EFI_NOT_FOUND;
}

}  // namespace

EFI_STATUS ReportStatusCodeValue(EFI_STATUS_CODE_TYPE type, EFI_STATUS_CODE_VALUE value) {
  return Report(type, value, nullptr);
}

void StatusCodeDebugPrintVa(const CHAR16* format, FormatArguments arguments) {
  CHAR16 wide[kDebugTextSize + 1];  // one more than fits, to see the overflow
  const INTN length = FormatUnicodeVa(wide, std::size(wide), format, arguments);
  if (length < 0) return;

  CHAR8 text[kDebugTextSize] = {};
  std::copy_n(wide, length, text);
  if (length == kDebugTextSize)
    std::copy_backward(std::begin(kOverflowNotice), std::end(kOverflowNotice), std::end(text));

  using Data = EFI_STATUS_CODE_STRING_DATA;
  const Data data{
      {sizeof(Data::DataHeader), sizeof(Data) - sizeof(Data::DataHeader), Data::kGuid}, EfiStringAscii, text};
  Report(EFI_DEBUG_CODE, 0, &data.DataHeader);
}

void LogIfFailed(EFI_STATUS status, const CHAR16* what) {
  if (EFI_ERROR(status)) StatusCodeDebugPrint(u"%s failed: %r\n", what, status);
}
