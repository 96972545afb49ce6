// The board controller's registers, as another board driver lends them out.
#pragma once

#include "platform/efi/base.h"

struct BoardRegisterProtocol {
  static constexpr EFI_GUID kGuid = "9851740C-22E0-440D-9090-EF2D71C251C9"_guid;

  void* reserved0;
  EFI_STATUS(EFIAPI* ReadRegister)(BoardRegisterProtocol* self, uint32_t index, uint8_t* value);
  void* reserved2[2];
  // Must succeed before a register is read. What `state` holds is the controller's own business.
  EFI_STATUS(EFIAPI* Open)(BoardRegisterProtocol* self, uint64_t* state);
};
static_assert(sizeof(BoardRegisterProtocol) == 5 * sizeof(void*));
