// Finding the device that a short-form path means, and what is known about a disk.
#pragma once

#include "lib/device_path.h"

inline constexpr EFI_GUID kShellFile = "C57AD6B7-0515-40A8-9D21-551652854E37"_guid;
inline constexpr CHAR16 kRemovableMediaLoader[] = u"\\EFI\\BOOT\\BOOTX64.EFI";

// Loads an image as a boot loader. A failure leaves nothing loaded. A null path is one that could not be allocated.
[[nodiscard]] EFI_STATUS LoadBootImage(const DevicePath* path, EFI_HANDLE& image);

// The full path for one that starts at a partition, on whichever disk carries that partition now; null for none.
PoolPtr<DevicePath> ExpandHardDriveDevicePath(const DevicePath* path);

// For a path that starts with a USB class or WWID node: a volume on a matching device from which the removable-media
// loader loads. Null for none, and for any other path.
EFI_HANDLE BootRemovableMedia(const DevicePath* path);

// The disk that carries a partition. Any other handle comes back as it is.
EFI_HANDLE GetWholeDiskHandle(EFI_HANDLE handle);

bool IsUsbDevicePath(EFI_HANDLE handle);

// " (1234MB) " for the disk that the path leads to; null when it leads to none.
PoolPtr<CHAR16> GetDeviceSizeSuffix(const DevicePath* path);
// The same for a path that is known to be a disk's.
PoolPtr<CHAR16> FormatDiskSizeSuffix(const DevicePath* path);
