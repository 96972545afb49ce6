// The one place where the runtime calls up into the screens and the update utility, which define these functions.
#pragma once

#include "platform/partners/post_manager.h"

// StartGraphicalSetup sets it once it has parsed the forms. The end of the run frees them and clears it.
inline constinit bool gFormsParsed = false;

// Builds, under the main window, the screens that every run has, with their widgets: the front page, the confirm
// dialog, the boot page, the password dialog, the boot menu's list, the list dialog and the progress page, in that
// order; then styles the blank page.
void BuildFixedScreens();
// The run is over: forget every item and widget. All elements are destroyed straight afterwards.
void ReleaseScreens();

void ShowBlankPage();
void StartGraphicalSetup();
void RunVxFlash();

// Called in every pass of the main loop: moves on from a page whose forms have been removed.
void ServeDeferredPageSwitch();

// While the interface runs, these stand in for the post manager's text boxes.
[[nodiscard]] EFI_STATUS EFIAPI ShowMessageTexts(const CHAR16* title, const CHAR16* message, uint8_t type,
                                                 uint8_t* result);
[[nodiscard]] EFI_STATUS EFIAPI GuiSelectionMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend,
                                                 PostMenuItem* items, uint16_t count, uint16_t* selection);
[[nodiscard]] EFI_STATUS EFIAPI GuiProgressBox(ProgressBoxAction action, const CHAR16* title, const CHAR16* message,
                                               const CHAR16* legend, UINTN percent, void** box, BoxHotKey* pressedKey);
