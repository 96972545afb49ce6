#include "gui/files/open_file.h"

#include "platform/protocol.h"

OpenFile OpenRootDirectory(EFI_HANDLE volume) {
  auto* fileSystem = HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(volume);
  EFI_FILE_PROTOCOL* root = nullptr;
  return OpenFile{fileSystem && !EFI_ERROR(fileSystem->OpenVolume(fileSystem, &root)) ? root : nullptr};
}

OpenFile OpenFileIn(EFI_FILE_PROTOCOL& directory, const CHAR16* path, uint64_t mode) {
  EFI_FILE_PROTOCOL* file = nullptr;
  return OpenFile{EFI_ERROR(directory.Open(&directory, &file, path, mode, 0)) ? nullptr : file};
}

void* ReadInfoRecord(EFI_FILE_PROTOCOL& file, const EFI_GUID& type, UINTN leastSize) {
  UINTN size = 0;
  if (file.GetInfo(&file, &type, &size, nullptr) != EFI_BUFFER_TOO_SMALL) return nullptr;
  PoolPtr<CHAR16> record = PoolString(std::max(size, leastSize) / sizeof(CHAR16) + 1);
  return record && !EFI_ERROR(file.GetInfo(&file, &type, &size, record.get())) ? record.release() : nullptr;
}
