// The passwords of drives with ATA security.
#pragma once

#include "platform/efi/base.h"

// Asks for the passwords of locked drives, now and whenever more appear. Always false: it repairs the screen itself.
bool WatchHddSecurityProtocol();

// Locks the drives' security state until the next reset, so that nothing booted can set a password.
void EFIAPI FreezeHddSecurity();
