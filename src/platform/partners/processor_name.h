// The processor's marketing name, as the board's processor driver keeps it.
#pragma once

#include "platform/efi/base.h"

struct ProcessorInformation {
  uint64_t reserved[2];
  const char* name;  // terminated; it belongs to the driver
};
static_assert(offsetof(ProcessorInformation, name) == 16);

struct ProcessorNameProtocol {
  static constexpr EFI_GUID kGuid = "F109F361-370C-4D9C-B1AB-7CA2D4C8B3FF"_guid;

  // `processor` is 0 on this board.
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetInformation)(ProcessorNameProtocol* self, UINTN processor,
                                                   const ProcessorInformation** information);
};
