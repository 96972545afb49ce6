// The timing profiles that the memory modules carry, and which one the board applies.
#pragma once

#include "platform/efi/base.h"

enum class MemoryProfileKind : uint8_t { None = 0, FirstOnly = 1, SecondOnly = 2, Both = 3 };

struct MemoryProfileProtocol {
  static constexpr EFI_GUID kGuid = "20E28787-DF32-4BDA-B7E7-CBBDA3371EF8"_guid;
  static constexpr uint8_t kNoneSelected = 255;
  static constexpr size_t kDescriptionLength = 64;

  MemoryProfileKind(EFIAPI* GetKind)();
  EFI_NODISCARD EFI_STATUS(EFIAPI* Select)(uint8_t option);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetSelected)(uint8_t* option);
  CHAR16 description[kDescriptionLength];  // of the profile selected now
};
static_assert(offsetof(MemoryProfileProtocol, description) == 3 * sizeof(void*));
