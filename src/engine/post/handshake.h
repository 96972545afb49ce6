// The engine's main road: the POST wait, setup when asked for, then the boot options, over and over.
#pragma once

#include "platform/efi/base.h"

// One byte. When it is 1, this boot is for the update utility.
inline constexpr CHAR16 kEnterUpdateName[] = u"EnterVxUpdate";
inline constexpr EFI_GUID kEnterUpdateGuid = "96569704-FCF8-4D11-9972-95C0E1FF65B7"_guid;

// Returns only when a fast boot ends it, or when it was called from inside setup or a boot; such a nested call runs
// setup at most once.
[[nodiscard]] EFI_STATUS EFIAPI PostManagerHandshake();

// Ends a handshake early: no boot flow any more, and one call fewer under way.
[[nodiscard]] EFI_STATUS ClearBootFlow();
