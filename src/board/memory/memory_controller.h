// The memory controller's registers, in the processor's PCI configuration window. Two generations: the older one
// has two DRAM controllers (DCTs) selected in turn, the newer one a unit per channel behind the system management
// network (SMN).
#pragma once

#include "platform/efi/pci.h"

namespace memory {

inline constexpr EFI_PHYSICAL_ADDRESS kConfigWindow = kPciConfigWindow;

// The older controller.
inline constexpr EFI_PHYSICAL_ADDRESS kDctSelect = 0xF80C110C;  // bits 0-2; 0 and 1 are the two DCTs
inline constexpr uint32_t kDctSelectBits = 0x7;
inline constexpr EFI_PHYSICAL_ADDRESS kDctPresence[] = {0xF80C2040, 0xF80C2048};  // both 0: no memory on the DCT
inline constexpr EFI_PHYSICAL_ADDRESS kDctExtraOffset = 0xF80C2098;  // write an offset, wait for kDctExtraDone
inline constexpr EFI_PHYSICAL_ADDRESS kDctExtraData = 0xF80C209C;
inline constexpr uint32_t kDctExtraDone = 1u << 31;

// The newer controller.
inline constexpr EFI_PHYSICAL_ADDRESS kSmnIndex = 0xF80000B8;
inline constexpr EFI_PHYSICAL_ADDRESS kSmnData = 0xF80000BC;
inline constexpr uint32_t kSmnUnitBases[] = {0x50000, 0x150000};
inline constexpr uint32_t kSmnPresenceRegister = 0x200;  // bits 0-6 not 0: the unit has memory
inline constexpr uint32_t kSmnPresenceBits = 0x7F;

// What the board controller reports of the processor in the socket.
enum class ProcessorKind : uint8_t {
  Unknown = 0,
  Dct = 1,        // the older controller
  SmnUnit1A = 2,  // the newer one; channel A is the unit at 0x150000
  SmnUnit0A = 3,  // the newer one; channel A is the unit at 0x50000
};

}  // namespace memory
