// The parts of the boot manager that need the real machine.
#pragma once

#include "platform/efi/base.h"

namespace vboard {

// Sets a switch for each file under opt/kova/ in QEMU's firmware configuration.
void ReadSwitches();

// Finds the PCI devices, and leaves chipset, ACPI tables and firmware locks as an operating system expects them.
void PreparePlatform();
// Only the first level: the display adapters get their Graphics Output, and nothing uses it yet.
void ConnectDisplayAdapters();
void ConnectAllDevices();

// Hands the dispatcher the volume that holds most of OVMF's drivers.
[[nodiscard]] EFI_STATUS PublishOvmfDrivers();
// Makes the files of the board's volume readable. Its drivers wait for DispatchDrivers.
[[nodiscard]] EFI_STATUS PublishBoardVolume();
void DispatchDrivers();

// Logs where this image lies, and each one loaded from now on, so that an address can be given its name.
void StartImageLog();

}  // namespace vboard
