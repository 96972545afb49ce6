// Progress, errors and debug text, for the firmware's status-code service.
#pragma once

#include "lib/format.h"
#include "platform/efi/status_code.h"

[[nodiscard]] EFI_STATUS ReportStatusCodeValue(EFI_STATUS_CODE_TYPE type, EFI_STATUS_CODE_VALUE value);

void StatusCodeDebugPrintVa(const CHAR16* format, FormatArguments arguments);

// The text goes out as ASCII, and ends with a notice when it was too long.
template <class... Arguments>
void StatusCodeDebugPrint(const CHAR16* format, const Arguments&... arguments) {
  StatusCodeDebugPrintVa(format, PackFormatArguments(arguments...));
}

// For a write, an install or a reload whose failure nobody is shown: the debug log names it, "<what> failed: <status>".
void LogIfFailed(EFI_STATUS status, const CHAR16* what);
// For a list that could not take one more entry, where the road goes on without it: the log names what was left out.
inline void LogIfOutOfMemory(bool kept, const CHAR16* what) {
  if (!kept) LogIfFailed(EFI_OUT_OF_RESOURCES, what);
}
