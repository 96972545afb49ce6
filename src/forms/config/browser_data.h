// The driver's side of Form Browser 2: changes what open forms show.
#pragma once

#include "platform/bytes.h"
#include "platform/efi/base.h"

// Replaces the browser's copy of a variable store. The browser only answers while InDriverCall is set, so a caller
// outside a driver callback holds a DriverCallScope.
[[nodiscard]] EFI_STATUS SetBrowserData(ByteView data, const EFI_GUID* guid, const CHAR16* name);
