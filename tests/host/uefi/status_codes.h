// What the program has reported to the status-code protocol.
#pragma once

#include <string>
#include <vector>

#include "platform/efi/status_code.h"

namespace host {

struct StatusCode {
  EFI_STATUS_CODE_TYPE type;
  EFI_STATUS_CODE_VALUE value;

  bool operator==(const StatusCode&) const = default;
};

// The progress and error codes.
const std::vector<StatusCode>& StatusCodes();
std::vector<EFI_STATUS_CODE_VALUE> StatusCodeValues();

// All debug text, run together.
const std::string& DebugText();

// Forgets all that was reported, for a caller that runs the program without end and reads none of it.
void ForgetStatusCodes();

}  // namespace host
