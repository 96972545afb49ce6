// The fan controller's registers, as the board's hardware-monitor driver lends them out.
#pragma once

#include "platform/efi/base.h"

// A bare table of functions: the instance is not passed. Only the register members are ours to call.
struct FanChipProtocol {
  static constexpr EFI_GUID kGuid = "6903637D-EDB3-4B98-A0C3-D4AC7E878BC3"_guid;

  void* reserved[4];
  EFI_NODISCARD EFI_STATUS(EFIAPI* ReadRegister)(uint8_t bank, uint8_t index, uint8_t* value);
  EFI_NODISCARD EFI_STATUS(EFIAPI* WriteRegister)(uint8_t bank, uint8_t index, uint8_t value);
};
static_assert(sizeof(FanChipProtocol) == 6 * sizeof(void*));
