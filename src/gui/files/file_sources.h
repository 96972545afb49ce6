// Where the bytes of a file object come from. Each function answers null on failure, and for a null device.
#pragma once

#include <memory>
#include <string_view>

#include "platform/bytes.h"
#include "platform/efi/firmware_volume.h"
#include "platform/pool.h"

class FileSource : public PoolObject {
 public:
  virtual ~FileSource() = default;

  uint64_t Size() const { return size_; }
  // The bytes asked for lie within Size(). `count` becomes the number read.
  [[nodiscard]] virtual EFI_STATUS Read(uint64_t position, void* buffer, UINTN& count) = 0;
  // Comes before every change of position that is not the result of reading.
  [[nodiscard]] virtual EFI_STATUS Seek(uint64_t) { return EFI_SUCCESS; }
  // False for a source that delivers its whole content every time.
  virtual bool HasPosition() const { return true; }

 protected:
  explicit FileSource(uint64_t size) : size_(size) {}

 private:
  uint64_t size_;
};

using FileSourcePtr = std::unique_ptr<FileSource>;

// An empty path is the root directory.
FileSourcePtr OpenVolumeFile(EFI_HANDLE volume, std::string_view path, uint64_t mode);
// `name` is the file's GUID or its user-interface name. EFI_SECTION_ALL gives the whole file.
FileSourcePtr OpenFirmwareFile(EFI_HANDLE volume, std::string_view name, EFI_SECTION_TYPE section);
// In these two, a length of 0 reaches to the end.
FileSourcePtr OpenMemoryRange(uint64_t start, uint64_t length);
FileSourcePtr OpenDiskRange(EFI_HANDLE disk, uint64_t start, uint64_t length);
FileSourcePtr OpenLoadFileImage(EFI_HANDLE device);
