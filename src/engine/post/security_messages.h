// What the user is told when a boot option is refused. Both do nothing for a status that is no such refusal.
#pragma once

#include "platform/efi/base.h"

void ShowSecurityViolation(EFI_STATUS status);
void ShowLegacyBootError(EFI_STATUS status);
