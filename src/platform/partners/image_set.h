#pragma once

#include "platform/efi/base.h"

// The set that holds the pictures of the graphical interface.
inline constexpr EFI_GUID kGuiImageSetGuid = "CC5840D2-D8EA-459E-BAF4-349AC710EBBE"_guid;

// The board's store of encoded pictures, by set and id. A set serves pictures only while it is open. The data stays the
// store's own, and is good until the set is closed.
struct ImageSetProtocol {
  static constexpr EFI_GUID kGuid = "DE97C321-8C29-4AA7-8543-18F4C3949A18"_guid;

  EFI_NODISCARD EFI_STATUS(EFIAPI* GetSeriesImage)(const EFI_GUID* set, uint32_t id, uint32_t seriesKind,
                                                   int32_t subIndex, const void** data, UINTN* size);
  void* Unused1[15];
  EFI_NODISCARD EFI_STATUS(EFIAPI* OpenSet)(const EFI_GUID* set);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetImage)(const EFI_GUID* set, uint32_t id, const void** data, UINTN* size);
  EFI_NODISCARD EFI_STATUS(EFIAPI* CloseSet)(const EFI_GUID* set);
};
static_assert(offsetof(ImageSetProtocol, OpenSet) == 16 * sizeof(void*));
