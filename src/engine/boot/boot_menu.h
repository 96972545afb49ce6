// The boot menu that F8 asks for, as far as it is not graphical.
#pragma once

#include "platform/efi/base.h"

// The two text-mode menus.
void ShowBbsMenu();
EFI_STATUS ShowBootMenuWithSetupEntry();

// Boots the chosen entry, and then every other enabled one.
void BootSelectedMenuEntry();
