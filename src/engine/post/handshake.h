// The engine's main road: the POST wait, setup when asked for, then the boot options, over and over.
#pragma once

#include "platform/efi/base.h"

// Returns only when a fast boot ends it, or when it was called from inside setup or a boot; such a nested call runs
// setup at most once.
EFI_STATUS EFIAPI PostManagerHandshake();

// Ends a handshake early: no boot flow any more, and one call fewer under way.
EFI_STATUS ClearBootFlow();
