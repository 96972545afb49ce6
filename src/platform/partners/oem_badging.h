// Optional, on any number of handles: further pictures for the logo screen.
#pragma once

#include "platform/efi/base.h"

struct OemBadgingProtocol {
  static constexpr EFI_GUID kGuid = "170E13C0-BF1B-4218-871D-2ABDC6F887BC"_guid;

  // Gives picture number `*instance` and advances that number; fails after the last one. The caller frees `*image`.
  // `placement` is a placement code of the logo screen, with `x` and `y` as its offsets.
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetImage)(OemBadgingProtocol* self, uint32_t* instance, uint32_t* format,
                                             uint8_t** image, UINTN* size, uint32_t* placement, UINTN* x, UINTN* y);
};
