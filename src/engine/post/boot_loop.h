// What follows the POST wait: setup when it is asked for, then BootNext and the boot order, and setup again when
// nothing boots.
#pragma once

#include <optional>

#include "platform/efi/base.h"

// Nothing when setup was not run. Someone who gave only the user password at power-on is not let in.
std::optional<EFI_STATUS> RunSetupIfRequested();

// Ends only in a fast boot, with the status of the last setup run or boot attempt.
[[nodiscard]] EFI_STATUS RunSetupAndBootLoop();
