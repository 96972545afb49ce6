// Boot option names that tell where the drive sits on the board.
#pragma once

#include <span>

#include "lib/device_path.h"

// A SATA port index, from 0; kM2Socket; or kUnknownPort, which gets no label.
inline constexpr uint16_t kM2Socket = 4;
inline constexpr uint16_t kUnknownPort = 255;

inline constexpr size_t kModelNameLength = 100;  // with the terminator

// The new name for an option on a partition; null where the name stays as it is.
PoolPtr<CHAR16> BuildBootOptionDriveName(const DevicePath* path, const CHAR16* description);

// The model that the drive's driver reports, without trailing blanks; its length, 0 when there is none.
size_t GetDriveModelName(EFI_HANDLE handle, std::span<CHAR16, kModelNameLength> model);

uint16_t GetSataPortNumber(EFI_HANDLE disk);
