/*
 * Answers accesses to ports, MSRs, CPUID, the time-stamp counter and physical memory from one
 * shared HardwareState, which tests fill through Hardware(). StartHardware clears that state,
 * fills the override table and installs it as a protocol, so the handle database must be running
 * by then.
 */
#include "tests/host/uefi/hardware.h"

#include "tests/host/uefi/clock.h"
#include "tests/host/uefi/handles.h"
#include "tests/host/uefi/services.h"

namespace host {
namespace {

constexpr uint16_t kResetPort = 0xCF9;
constexpr uint8_t kResetProcessor = 0x04;
constexpr uint8_t kCyclePower = 0x08;

HardwareState gHardware;
// The database keeps a pointer to this after StartHardware, so it needs static lifetime.
HardwareOverrideProtocol gOverride;

template <typename T>
bool Serve(T& to, const T& value) {
  to = value;
  return true;
}

// The write is logged and shown to the callback before the reset, which may not return. Writing
// 0x06 to the reset port resets warm, 0x0E cold, and 0x02 not at all.
bool OnWritePort(uint16_t port, uint8_t value) {
  gHardware.portWrites.push_back({port, value});
  if (gHardware.onPortWrite) gHardware.onPortWrite({port, value});
  if (port == kResetPort && (value & kResetProcessor)) {
    gRT->ResetSystem(value & kCyclePower ? EfiResetCold : EfiResetWarm, EFI_SUCCESS, 0, nullptr);
  }
  return true;
}

bool OnReadTsc(uint64_t* ticks) {
  // Moving time on at each read lets a loop that polls the counter for a deadline come to its end.
  Advance(1us);
  return Serve<uint64_t>(*ticks, Now().count());
}

bool OnReadPhysical(EFI_PHYSICAL_ADDRESS address, UINTN size, uint32_t* value) {
  if (gHardware.onReadPhysical) return Serve(*value, gHardware.onReadPhysical(address, size));
  *value = 0;
  // Lowest byte first: 0x34 followed by 0x12 reads as 0x1234 for size 2. The size may not exceed
  // 4, the width of the value.
  for (UINTN i = 0; i < size; ++i) *value |= uint32_t{gHardware.physical[address + i]} << 8 * i;
  return true;
}

bool OnWritePhysical(EFI_PHYSICAL_ADDRESS address, UINTN size, uint32_t value) {
  if (gHardware.onWritePhysical) {
    gHardware.onWritePhysical(address, size, value);
    return true;
  }
  // Storing into a byte keeps just the low 8 bits of the shifted value, which splits it in the
  // order that OnReadPhysical joins.
  for (UINTN i = 0; i < size; ++i) gHardware.physical[address + i] = value >> 8 * i;
  return true;
}

}  // namespace

std::vector<uint8_t> HardwareState::WritesTo(uint16_t port) const {
  std::vector<uint8_t> values;
  for (const PortWrite& write : portWrites) {
    if (write.port == port) values.push_back(write.value);
  }
  return values;
}

HardwareState& Hardware() { return gHardware; }

void StartHardware() {
  // Drops the callbacks too, which may refer to objects of an earlier test.
  gHardware = {};
  // Indexing the map creates a zero entry for a port that was never set, which is where the
  // default of 0 comes from; the MSR and CPUID reads work alike.
  Implement(gOverride.ReadPort, [](uint16_t port, uint8_t* value) { return Serve(*value, gHardware.ports[port]); });
  Implement<OnWritePort>(gOverride.WritePort);
  Implement(gOverride.ReadMsr, [](uint32_t index, uint64_t* value) { return Serve(*value, gHardware.msrs[index]); });
  Implement(gOverride.WriteMsr, [](uint32_t index, uint64_t value) { return Serve(gHardware.msrs[index], value); });
  Implement(gOverride.Cpuid,
            [](uint32_t leaf, uint32_t, CpuidResult* result) { return Serve(*result, gHardware.cpuidLeaves[leaf]); });
  Implement<OnReadTsc>(gOverride.ReadTsc);
  Implement<OnReadPhysical>(gOverride.ReadPhysical);
  Implement<OnWritePhysical>(gOverride.WritePhysical);
  Install(&gOverride);
}

}  // namespace host
