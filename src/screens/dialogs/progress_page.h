// The progress of long work. GuiProgressBox (gui/app/screen_calls.h) is its door for other drivers.
#pragma once

#include "platform/partners/post_manager.h"

// Opening and updating run the nested loop, so gModalSinglePass must be set. An update needs a `box`, which is only
// tested for null. With `pressedKey` they paint without taking input, and hand back a key that was pressed.
[[nodiscard]] EFI_STATUS RunProgressBox(ProgressBoxAction action, const CHAR16* title, const CHAR16* message,
                                        UINTN percent, void** box, BoxHotKey* pressedKey = nullptr);
