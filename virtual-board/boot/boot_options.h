// The boot options that the board makes for its devices.
#pragma once

#include "lib/device_path.h"
#include "platform/vector.h"

namespace vboard {

struct BootDevice {
  PoolPtr<CHAR16> description;
  PoolPtr<DevicePath> path;
};

// Gives each new device an option at the end of BootOrder, and removes the board's options for devices that are gone.
// Options made by anyone else, and the order of all that stay, are left alone. Then states the default orders.
void UpdateBootOptions();

// One for each volume that holds \EFI\BOOT\BOOTX64.EFI.
void AppendLoaderDevices(Vector<BootDevice>& devices);
// One for each kind of device in the legacy BIOS's table, if there is a legacy BIOS.
void AppendLegacyDevices(Vector<BootDevice>& devices);

// "SATA 1: QEMU HARDDISK", for a drive or anything on it.
PoolPtr<CHAR16> DescribeDrive(const DevicePath* path);

// The numbers of all variables named `prefix` and four hexadecimal digits, in rising order.
Vector<uint16_t> ListOptionNumbers(std::u16string_view prefix);

}  // namespace vboard
