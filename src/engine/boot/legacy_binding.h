// Ties each legacy boot option to its group of devices in LegacyDevOrder.
#pragma once

#include "engine/boot/legacy_bios.h"
#include "engine/boot/legacy_groups.h"

// Gives the options their groups and named devices, and rewrites BootOrder and LegacyDevOrder: an option without a
// group, and a group without an option, are dropped. A malformed group leaves everything as it was.
[[nodiscard]] EFI_STATUS BuildLegacyBootGroups();

// An option may carry a second device path, which tells two groups of one type apart by their first device.
bool IsLegacyGroupForOption(const BootOptionRecord& option, EFI_HANDLE firstDevice);

// Whether a device that is flagged disabled is still the one that the user disabled.
bool IsLegacyDeviceDisabled(const BBS_TABLE& device);
