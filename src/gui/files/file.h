// Files by name. "file://" and a path is looked for on every file system, the driver's own first; after the driver's
// own, a path such as "fs1:\logo.bmp" is also taken at its word. Any other name is that of a file embedded in the
// driver.
#pragma once

#include "gui/files/file_object.h"

inline constexpr uint16_t kFileRead = 1;
inline constexpr uint16_t kFileWrite = 2;

struct FileHandle : PoolObject {
  const uint8_t* data = nullptr;  // of an embedded file
  uint32_t position = 0;          // in an embedded file
  uint16_t mode = 0;
  uint32_t size = 0;
  FileObject* object = nullptr;  // of any other
};

// Null when there is no such file.
FileHandle* FileOpen(std::string_view name, uint16_t flags);
inline FileHandle* FileOpenReadOnly(std::string_view name) { return FileOpen(name, kFileRead); }

// Answers `count`, or 0 when not all of it could be read.
uint32_t FileRead(FileHandle& file, void* buffer, uint32_t count);
[[nodiscard]] EFI_STATUS FileSeek(FileHandle& file, uint32_t offset, SeekOrigin origin);
// Null is allowed.
void FileClose(FileHandle* file);
