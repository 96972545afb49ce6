// The memory modules in the board's slots, as their own serial-presence data describes them.
#pragma once

#include "platform/efi/base.h"

struct MemoryModuleRecord {
  static constexpr size_t kDescriptionLength = 52;

  CHAR16 description[kDescriptionLength];  // not always terminated
  uint64_t megabytes;
  uint64_t megahertz;
  uint8_t reserved[784];
};
static_assert(offsetof(MemoryModuleRecord, megabytes) == 104);
static_assert(sizeof(MemoryModuleRecord) == 904);

struct MemoryModuleProtocol {
  static constexpr EFI_GUID kGuid = "2B1A35EE-E799-40B4-A7BB-B3EA3535D1C7"_guid;

  // An error for an empty slot.
  EFI_NODISCARD EFI_STATUS(EFIAPI* Describe)(uint8_t slot, MemoryModuleRecord* module);
};
