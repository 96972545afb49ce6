#pragma once

#include "platform/efi/hii.h"

// Shows a message box, in text mode or graphics, and waits for Ok. The title is one of the program's own strings.
// False when there is no post manager to show it.
bool ShowFormError(EFI_STRING_ID title, EFI_HII_HANDLE handle, EFI_STRING_ID message);
