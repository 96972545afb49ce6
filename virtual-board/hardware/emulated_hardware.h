// The machine's registers that QEMU lacks, behind the driver's hardware layer. That layer finds one override, so the
// pieces of emulated hardware join here: each serves the accesses it knows and passes the rest on, to the next piece
// and in the end to the machine.
#pragma once

#include "platform/hardware.h"

namespace vboard {

// Unset members pass everything on. The piece must outlive the boot.
[[nodiscard]] EFI_STATUS AddEmulatedHardware(const HardwareOverrideProtocol& piece);

}  // namespace vboard
