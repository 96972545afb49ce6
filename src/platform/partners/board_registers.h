// The board controller's registers, which tell among other things which processor generation sits in the socket.
#pragma once

#include "platform/efi/base.h"

struct BoardRegisterProtocol {
  static constexpr EFI_GUID kGuid = "9851740C-22E0-440D-9090-EF2D71C251C9"_guid;
  using Self = BoardRegisterProtocol;

  static constexpr uint16_t kPlatformRegister = 0x83B0;  // low four bits: the processor kind; bit 7: a flag
  static constexpr uint16_t kTemperatureOffsetRegister = 0x8290;

  void* reserved1;
  EFI_NODISCARD EFI_STATUS(EFIAPI* ReadRegister)(Self* self, uint16_t number, uint8_t* value);
  void* reserved3;
  void* reserved4;
  // Must succeed before the temperature offset is read.
  EFI_NODISCARD EFI_STATUS(EFIAPI* ReadStatus)(Self* self, uint64_t* value);
};
static_assert(sizeof(BoardRegisterProtocol) == 5 * sizeof(void*));
