// Hands the machine to an operating system, or to any other image. Each of these returns when that has failed or ended.
#pragma once

#include <span>

#include "lib/device_path.h"

// Installed, without an interface, while an entry that the user chose is being booted.
inline constexpr EFI_GUID kManualBootGuid = "C8AC3A9A-3AEA-4526-A2A3-B57E7F68C37E"_guid;

enum class LaunchErrors { Quiet, Report };

// Loads and starts the image, or boots the legacy device, at application level whatever the caller's.
// A path that ends at a volume starts the removable-media loader there.
[[nodiscard]] EFI_STATUS LaunchDevicePath(const DevicePath* path, MutableBytes optionalData, LaunchErrors errors);

// `remainingOrder` is BootOrder from this option on, and gives the legacy devices their priorities.
// EFI_NOT_FOUND for an unknown option.
[[nodiscard]] EFI_STATUS BootOptionByNumber(uint16_t number, std::span<const uint16_t> remainingOrder = {});

// Takes an unordered boot entry. EFI_NOT_FOUND without boot options, EFI_OUT_OF_RESOURCES past the last entry.
[[nodiscard]] EFI_STATUS BootEntryByIndex(uint16_t entry);

// Try each firmware volume, or each file system, until a launch succeeds. EFI_UNSUPPORTED when there is none.
[[nodiscard]] EFI_STATUS BootFvFileByGuid(const EFI_GUID& file);
[[nodiscard]] EFI_STATUS BootFilePathOnVolumes(const CHAR16* filePath);

// An empty console, white on black, without a cursor.
void ClearConsoleForLaunch();
