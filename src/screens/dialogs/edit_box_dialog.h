// Asks for one line of text.
#pragma once

#include "platform/efi/hii.h"

// Waits. `text` has room for `maximumLength` characters and a terminator; Cancel leaves it as it was. Without
// `strings`, the dialog has a title and a prompt of its own.
[[nodiscard]] EFI_STATUS ShowEditBoxDialog(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID prompt,
                                           CHAR16* text, UINTN maximumLength);
