// Files in the firmware volumes.
#pragma once

#include <utility>

#include "platform/bytes.h"
#include "platform/efi/firmware_volume.h"
#include "platform/pool.h"

struct FirmwareSection {
  PoolPtr<uint8_t[]> buffer;
  UINTN size = 0;

  explicit operator bool() const { return buffer != nullptr; }
  MutableBytes Bytes() const { return {buffer.get(), size}; }
};

// From the first volume that has it. False, with size 0, when none does.
FirmwareSection ReadFvSection(const EFI_GUID& file, EFI_SECTION_TYPE type, UINTN instance = 0);

inline FirmwareSection ReadFvRawSection(const EFI_GUID& file) { return ReadFvSection(file, EFI_SECTION_RAW); }

// A raw section in whole pages of its own, for a large one that is kept, such as a font: the firmware fills a large
// block of pool as it hands it out and again as it takes it back, and pages only as it takes them back.
class PagedSection {
 public:
  PagedSection() = default;
  PagedSection(PagedSection&& other) noexcept : block_(std::move(other.block_)), size_(std::exchange(other.size_, 0)) {}
  PagedSection& operator=(PagedSection&& other) noexcept {
    block_ = std::move(other.block_);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  // Empty when no volume has the file.
  static PagedSection Read(const EFI_GUID& file);

  MutableBytes Bytes() const { return {static_cast<uint8_t*>(block_.get()), size_}; }

 private:
  PageBlock block_;
  UINTN size_ = 0;
};
