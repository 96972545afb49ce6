// Anything with bytes, opened by a path that names its device. N is decimal; the other numbers are hexadecimal.
//
//   fsN:path              a file of file system N
//   label:path            a file of the first file system whose label begins so; '_' stands for a blank
//   fvN:name[:section]    a file of firmware volume N, by GUID or user-interface name; section type 0 is the whole file
//   aSTART:LENGTH         memory; without a length, up to its end
//   bN:START:LENGTH       bytes of block device N; likewise
//   lN:                   the image that Load File device N delivers; it is read whole
//
// There is no current directory, so a path without a device opens nothing.
#pragma once

#include "gui/files/file_sources.h"

enum class SeekOrigin { Start, Current, End };

constexpr bool IsKnown(SeekOrigin origin) { return origin >= SeekOrigin::Start && origin <= SeekOrigin::End; }
// Where a seek leads in a file of `size` bytes; nothing when that is outside it.
std::optional<uint64_t> SeekTarget(uint64_t position, uint64_t size, uint64_t offset, SeekOrigin origin);

// Every operation refuses an object whose guards were overwritten.
struct FileObject : PoolObject {
  static constexpr uint32_t kHeadGuard = 0x4B4D4641;  // "AFMK"
  static constexpr uint32_t kTailGuard = 0x444D5A56;  // "VZMD"

  uint32_t headGuard = kHeadGuard;
  FileSourcePtr source;
  uint64_t position = 0;
  uint32_t tailGuard = kTailGuard;
};

// Both answer null on failure.
FileObject* FileObjectOpen(std::string_view path, uint64_t mode, EFI_SECTION_TYPE defaultSection);
FileObject* FileObjectOver(FileSourcePtr source);

// EFI_END_OF_FILE, with nothing read, unless all `count` bytes are there. `count` becomes the number read.
[[nodiscard]] EFI_STATUS FileObjectRead(FileObject* object, void* buffer, UINTN& count);
// EFI_NOT_FOUND beyond the end. From the end, the offset must be 0.
[[nodiscard]] EFI_STATUS FileObjectSeek(FileObject* object, uint64_t offset, SeekOrigin origin);
uint64_t FileObjectGetSize(const FileObject* object);
[[nodiscard]] EFI_STATUS FileObjectClose(FileObject* object);
