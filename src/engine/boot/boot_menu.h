// The boot menu that F8 asks for, as far as it is not graphical.
#pragma once

#include <optional>

#include "platform/global.h"
#include "platform/partners/post_manager.h"
#include "platform/vector.h"

// The names of the unordered boot entries, which the boot options own; null for a hidden one.
inline constinit Global<Vector<const CHAR16*>> BootMenuList;
inline size_t BootMenuCount() { return BootMenuList->size(); }
// Nothing when the user left the menu and no option is enabled.
inline constinit std::optional<uint16_t> BootMenuSelection;

// Lists the boot entries. Runs once before each menu.
[[nodiscard]] EFI_STATUS PrepareBootMenu();

// Offers the entries and "Enter Setup" through `menu`, and notes the answer for BootSelectedMenuEntry. Esc, which the
// text menu reports as EFI_ABORTED and the graphical one as EFI_UNSUPPORTED, chooses the default entry and runs
// HookProceedToBoot. Returns the menu's status.
[[nodiscard]] EFI_STATUS ChooseBootMenuEntry(PostMenuFunction menu);

// The two text-mode menus.
void ShowBbsMenu();
[[nodiscard]] EFI_STATUS ShowBootMenuWithSetupEntry();

// Boots the chosen entry, and then every other enabled one.
void BootSelectedMenuEntry();
