// Files of the firmware's file systems, closed at the end of their scope.
#pragma once

#include <memory>

#include "platform/efi/storage.h"
#include "platform/pool.h"

struct FileCloser {
  void operator()(EFI_FILE_PROTOCOL* file) const {
    IgnoreStatus(file->Close(file), "released on the way out: nothing is left to undo");
  }
};
using OpenFile = std::unique_ptr<EFI_FILE_PROTOCOL, FileCloser>;

// Both answer null on failure.
OpenFile OpenRootDirectory(EFI_HANDLE volume);
OpenFile OpenFileIn(EFI_FILE_PROTOCOL& directory, const CHAR16* path, uint64_t mode);

// A record of at least `leastSize` bytes, followed by a terminator whatever the driver wrote; null on failure.
void* ReadInfoRecord(EFI_FILE_PROTOCOL& file, const EFI_GUID& type, UINTN leastSize);

// EFI_FILE_INFO or EFI_FILE_SYSTEM_INFO.
template <class Info>
PoolPtr<Info> ReadInfo(EFI_FILE_PROTOCOL& file) {
  return PoolPtr<Info>{static_cast<Info*>(ReadInfoRecord(file, Info::kGuid, sizeof(Info)))};
}
