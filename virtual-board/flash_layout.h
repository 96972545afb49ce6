// Where the two flash chips lie. tools/kova/flash.py and ovmf.py write them.
//
//   | flash.fd: the board's volume, the variable store | code.fd: OVMF's drivers, its core and this board | 4 GB
#pragma once

#include "platform/efi/base.h"

namespace vboard {

inline constexpr EFI_PHYSICAL_ADDRESS kCodeAddress = 0x1'0000'0000 - 0x37C000;
inline constexpr EFI_PHYSICAL_ADDRESS kVariableStoreAddress = 0xFFC00000;

inline constexpr size_t kVolumeSize = 12 << 20;
inline constexpr EFI_PHYSICAL_ADDRESS kVolumeAddress = kVariableStoreAddress - kVolumeSize;

}  // namespace vboard
