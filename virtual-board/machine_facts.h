// Facts of the machine that more than one of the board's images shows.
#pragma once

#include "platform/efi/base.h"
#include "platform/hardware.h"

namespace vboard {

// Rounded up, since what the firmware keeps for itself is missing from the map; 0 when the firmware does not say.
uint32_t MemoryMegabytes();

// CPUID's three brand leaves and a terminator. The name may start with blanks.
struct BrandLeaves {
  CpuidResult leaves[4];

  const char* Name() const;  // without its leading blanks
};
BrandLeaves ReadBrandLeaves();

}  // namespace vboard
