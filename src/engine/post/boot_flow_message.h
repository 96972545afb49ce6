// The box with which a boot flow may explain itself.
#pragma once

#include "platform/efi/hii.h"

// Shows one of the engine's strings on a cleared text screen, for `seconds`, or for good when that is 0.
void ShowBootFlowMessage(EFI_STRING_ID message, uint16_t seconds);
