// What a driver can ask for in answer to a callback.
#pragma once

#include "platform/efi/hii.h"

// Reset, submit and exit only open their confirmation. A form that cannot be written is reported to the user and
// stays on screen. Always gives success.
[[nodiscard]] EFI_STATUS ProcessActionRequest(EFI_BROWSER_ACTION_REQUEST request);
