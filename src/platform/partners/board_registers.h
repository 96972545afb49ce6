// The board's own register file, behind another board driver.
#pragma once

#include "platform/efi/base.h"

struct BoardRegisterProtocol {
  static constexpr EFI_GUID kGuid = "9851740C-22E0-440D-9090-EF2D71C251C9"_guid;

  void* reserved;
  EFI_STATUS(EFIAPI* Read)(BoardRegisterProtocol* self, uint16_t number, uint8_t* value);
};

// Low four bits: the processor generation; bit 7: a flag of the platform.
inline constexpr uint16_t kPlatformKindRegister = 0x83B0;
