// What other drivers may ask of the engine while they hold up POST.
#pragma once

#include "platform/efi/base.h"

// Also looks for the board's password-state protocol; EFI_NOT_FOUND only says that there is none.
[[nodiscard]] EFI_STATUS InstallPostServices();
void UninstallPostServices();
