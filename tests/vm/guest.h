// What the programs in guests/ share. They can use platform/ and lib/ as well.
#pragma once

#include "platform/efi/system.h"
#include "virtual-board/log/log.h"

// Each guest defines this. A driver's runs when the setup driver has started and its logo is up, just before POST.
EFI_STATUS GuestMain();

// Writes a line to the log that the test waits on.
using vboard::Log;
