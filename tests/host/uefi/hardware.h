// The hardware behind platform/hardware.h. No real instruction is ever run.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/hardware.h"

namespace host {

// The time-stamp counter follows virtual time. Reading it takes a microsecond.
inline constexpr uint64_t kTscTicksPerSecond = 1'000'000'000;

struct PortWrite {
  uint16_t port;
  uint8_t value;

  bool operator==(const PortWrite&) const = default;
};

// Whatever a test has not set reads as 0.
struct HardwareState {
  std::map<uint16_t, uint8_t> ports;  // what reading gives; writing does not change it
  std::vector<PortWrite> portWrites;  // a write to the reset port also resets the machine
  std::function<void(PortWrite)> onPortWrite;
  std::map<uint32_t, uint64_t> msrs;
  std::map<uint32_t, CpuidResult> cpuidLeaves;
  std::map<EFI_PHYSICAL_ADDRESS, uint8_t> physical;
  // Device registers: when set, they serve every access of the width given in place of `physical`.
  std::function<uint32_t(EFI_PHYSICAL_ADDRESS, UINTN size)> onReadPhysical;
  std::function<void(EFI_PHYSICAL_ADDRESS, UINTN size, uint32_t value)> onWritePhysical;

  std::vector<uint8_t> WritesTo(uint16_t port) const;
};

HardwareState& Hardware();

}  // namespace host
