// Files in the firmware volumes.
#pragma once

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
