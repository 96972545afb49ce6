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

// A raw section in whole pages of its own (a PageBlock), for a large one that is kept, such as a font.
class PagedSection {
 public:
  PagedSection() = default;
  PagedSection(PagedSection&& other) noexcept { Swap(other); }
  PagedSection& operator=(PagedSection&& other) noexcept {
    PagedSection(std::move(other)).Swap(*this);
    return *this;
  }

  // Empty when no volume has the file.
  static PagedSection Read(const EFI_GUID& file);

  MutableBytes Bytes() const { return {static_cast<uint8_t*>(block_.get()), size_}; }

 private:
  void Swap(PagedSection& other) noexcept {
    std::swap(block_, other.block_);
    std::swap(size_, other.size_);
  }

  PageBlock block_;
  UINTN size_ = 0;
};
