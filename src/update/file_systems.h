// The firmware's file-system volumes, numbered as the shell names them.
#pragma once

#include "platform/efi/base.h"

// One list for the whole program, rebuilt on demand. Free it before building it again.
struct FileSystemList {
  uint64_t volumeCount;
  uint64_t usbCount;  // of those, the volumes on USB drives
};

inline constinit FileSystemList gFileSystems{};

// EFI_UNSUPPORTED when there is no volume, or no memory for the list.
EFI_STATUS InitFileSystemList();
EFI_STATUS FreeFileSystemList();
