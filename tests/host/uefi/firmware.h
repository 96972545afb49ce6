// A small UEFI inside the process, strict where real firmware would corrupt memory or hang.
// Each header of this folder is one topic. Devices are objects, plugged in for as long as they live.
#pragma once

#include "platform/efi/system.h"

namespace host {

// Sets gST, gBS, gRT and gImageHandle to a machine without devices or variables. A second call starts afresh, except
// that pool blocks stay.
void PowerOn();

// The time-out last given to SetWatchdogTimer.
UINTN WatchdogSeconds();

}  // namespace host
