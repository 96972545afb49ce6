// What a driver can ask for in answer to a callback.
#pragma once

#include "platform/efi/hii.h"

// Reset, submit and exit only open their confirmation. Fails only when a form could not be written.
EFI_STATUS ProcessActionRequest(EFI_BROWSER_ACTION_REQUEST request);
