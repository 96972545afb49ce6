// Storage: a disk that has only blocks, and a drive that has a file system too.
#pragma once

#include <list>
#include <optional>

#include "platform/efi/storage.h"
#include "tests/host/uefi/handles.h"

namespace host {

// Block I/O and Disk I/O. A path that ends in a partition makes a logical partition; a USB node makes it removable.
class Disk : EFI_BLOCK_IO_PROTOCOL, EFI_DISK_IO_PROTOCOL {
 public:
  static constexpr uint32_t kBlockSize = 512;

  explicit Disk(const DevicePath& path, EFI_LBA blocks = 64 * 2048);

  EFI_HANDLE Handle() const { return device.Handle(); }
  const DevicePath& Path() const { return device.Path(); }

  EFI_BLOCK_IO_MEDIA media{};
  Bytes start;  // the first bytes of the medium; the rest reads as zeros
  Device device;

 private:
  EFI_STATUS Check(uint32_t mediaId, uint64_t offset, UINTN size) const;
  EFI_STATUS OnReadDisk(uint32_t mediaId, uint64_t offset, UINTN size, void* buffer);
  EFI_STATUS OnWriteDisk(uint32_t mediaId, uint64_t offset, UINTN size, const void* buffer);
  EFI_STATUS OnReadBlocks(uint32_t mediaId, EFI_LBA lba, UINTN size, void* buffer);
  EFI_STATUS OnWriteBlocks(uint32_t mediaId, EFI_LBA lba, UINTN size, const void* buffer);
};

// Behaves like FAT: names keep their case but match in any, and a folder other than the root lists "." and "..".
// Paths are written u"\\EFI\\BOOT\\BOOTX64.EFI". Set media.ReadOnly to protect it, or clear media.MediaPresent to pull
// it out.
class Drive : public Disk, EFI_SIMPLE_FILE_SYSTEM_PROTOCOL {
 public:
  explicit Drive(const DevicePath& path = DevicePath().Pci(2).Usb(0).Partition(1));
  ~Drive();

  // Both make the folders on the way.
  void AddFile(const std::u16string& path, Bytes content);
  void AddFolder(const std::u16string& path);

  std::optional<Bytes> Content(const std::u16string& path) const;
  // The paths of all files, in the order they were made.
  std::vector<std::u16string> Files() const;
  size_t OpenFileCount() const { return open_.size(); }

  std::u16string label;
  uint64_t capacity = 64 << 20;  // for the content of all files

 private:
  class OpenFile;

  struct Entry {
    std::u16string path;  // empty for the root
    uint64_t attributes;
    Bytes content;

    bool IsFolder() const { return attributes & EFI_FILE_DIRECTORY; }
  };

  Entry* Find(const std::u16string& path);
  Entry& Make(const std::u16string& path, uint64_t attributes);
  std::vector<const Entry*> Children(const Entry& folder) const;
  uint64_t FreeSpace() const;
  EFI_STATUS Open(const Entry& entry, bool writable, EFI_FILE_PROTOCOL** file);
  EFI_STATUS OnOpenVolume(EFI_FILE_PROTOCOL** root) { return Open(entries_.front(), true, root); }

  std::list<Entry> entries_{{u"", EFI_FILE_DIRECTORY, {}}};
  std::list<OpenFile> open_;
};

}  // namespace host
