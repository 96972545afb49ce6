// The boot menu that F8 asks for, as far as it is not graphical.
#pragma once

#include "platform/partners/post_manager.h"

// Lists the boot entries. Runs once before each menu.
EFI_STATUS PrepareBootMenu();

// Offers the entries and "Enter Setup" through `menu`, and notes the answer for BootSelectedMenuEntry. Esc, which the
// text menu reports as EFI_ABORTED and the graphical one as EFI_UNSUPPORTED, chooses the default entry and runs
// HookProceedToBoot. Returns the menu's status.
EFI_STATUS ChooseBootMenuEntry(PostMenuFunction menu);

// The two text-mode menus.
void ShowBbsMenu();
EFI_STATUS ShowBootMenuWithSetupEntry();

// Boots the chosen entry, and then every other enabled one.
void BootSelectedMenuEntry();
