// The devices that a path can name. A device's number is its place in the order in which the firmware lists its kind.
#pragma once

#include <span>
#include <string_view>

#include "platform/efi/base.h"

enum class DeviceKind { BlockDevice, FirmwareVolume, LoadFile, FileSystem };

// Looks again, so that a drive plugged in meanwhile is found.
void FileRefreshVolumeMap();

std::span<const EFI_HANDLE> MappedDevices(DeviceKind kind);
// Null when there is no such device.
EFI_HANDLE MappedDevice(DeviceKind kind, uint64_t number);
// The first file system whose label begins with `label`, in which '_' also stands for a blank; or null.
EFI_HANDLE FindVolumeByLabel(std::string_view label);
