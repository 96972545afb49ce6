#pragma once

#include "platform/efi/base.h"

// Shows the message in an information box, or else on the console. The caller goes on afterwards.
[[nodiscard]] EFI_STATUS ShowUnrecoverableError(const CHAR16* message);
