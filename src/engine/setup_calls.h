// The engine calls up into the setup programs, graphical and text-mode, through this header only.
#pragma once

#include "platform/efi/graphics.h"

struct EFI_SYSTEM_TABLE;

// Shows setup until the user leaves it. EFI_NOT_FOUND, with nothing shown, without a display or a pointer.
[[nodiscard]] EFI_STATUS RunGraphicalSetup(EFI_HANDLE imageHandle, EFI_SYSTEM_TABLE* systemTable);

// Runs the first row of the screens' ExitActionTable that has this code, if there is one.
void RunExitAction(uint8_t code);

// Sets the first mode that is 1024 pixels wide, if there is one.
void SelectGuiVideoMode(EFI_GRAPHICS_OUTPUT_PROTOCOL& display);
// Whether that mode is the display's mode now.
bool ShowsGuiVideoMode(EFI_GRAPHICS_OUTPUT_PROTOCOL& display);

// Destroys the running text-mode application, or only tells it to stop when it is needed further up the call chain.
void EndTextModeApplication();
