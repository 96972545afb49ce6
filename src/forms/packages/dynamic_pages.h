// Changing the form tables while the screens hold their page ids.
#pragma once

#include "platform/efi/hii.h"

// Parses the handle's forms, in place of any it had, and gives the screens their pages; gives the parser's status. A
// form keeps its page id whatever became of its controls, also right after the handle's removal. So the screens are
// told to retire the nodes of all the handle's pages, and to build them anew.
[[nodiscard]] EFI_STATUS AddDynamicPackageList(EFI_HII_HANDLE handle);

[[nodiscard]] EFI_STATUS RemoveDynamicPackageList(EFI_HII_HANDLE handle);

// Gives up waiting for a removed package list: its pages become absent, and leave the screen. To be called after every
// Config Access callback. EFI_UNSUPPORTED while no forms are parsed.
[[nodiscard]] EFI_STATUS FinishDynamicReparse();

// Drops the memory of a removal, when the tables go.
void ForgetDynamicReparse();
