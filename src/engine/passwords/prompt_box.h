// The plain box in which passwords are asked for. It never waits for an event, so it works inside a notification too.
// A display override, once bound, draws it instead.
#pragma once

#include "platform/efi/hii.h"

// Where the box takes its input.
struct PromptPosition {
  UINTN column = 0;
  UINTN row = 0;
};

// Clears the display, and draws a box around a line of `width` columns. The title may be kNoString.
PromptPosition DrawTitledBox(EFI_STRING_ID title, UINTN width);

// With `waitForEnter` the string stays until Enter is pressed.
void ShowPromptLine(UINTN width, EFI_STRING_ID string, PromptPosition position, bool waitForEnter);

// `buffer` takes `maxChars` characters and the terminator, and is zero behind the text. EFI_ABORTED for Esc.
[[nodiscard]] EFI_STATUS ReadMaskedLine(CHAR16* buffer, UINTN maxChars, PromptPosition position);
