// The board's own registers, which QEMU lacks: the upper CMOS bank, and the processor's SYSCFG and fixed-range MTRRs.
#include "virtual-board/hardware/emulated_hardware.h"
#include "virtual-board/log/log.h"
#include "virtual-board/stand_ins.h"
#include "virtual-board/switches.h"

namespace vboard {
namespace {

constexpr uint16_t kCmosIndexPort = 0x72;
constexpr uint16_t kCmosDataPort = 0x73;
constexpr uint8_t kBoardFlagsRegister = 0x84;
constexpr uint8_t kBoardFlagsAtPowerOn = 0x03;

struct EmulatedMsr {
  uint32_t index;
  uint64_t value;
};

uint8_t gCmos[256];
uint8_t gCmosIndex;
EmulatedMsr gMsrs[] = {{0xC0010010, 0x00740000},
                       {0x26C, 0x1E1E1E1E1E1E1E1E},
                       {0x26D, 0x1E1E1E1E1E1E1E1E},
                       {0x26E, 0x1E1E1E1E1E1E1E1E},
                       {0x26F, 0x1E1E1E1E1E1E1E1E}};

EmulatedMsr* FindMsr(uint32_t index) {
  for (EmulatedMsr& msr : gMsrs) {
    if (msr.index == index) return &msr;
  }
  return nullptr;
}

EFIAPI BOOLEAN ReadBoardPort(uint16_t port, uint8_t* value) {
  if (port != kCmosDataPort) return port == kCmosIndexPort && (*value = gCmosIndex, true);
  *value = gCmos[gCmosIndex];
  return true;
}

EFIAPI BOOLEAN WriteBoardPort(uint16_t port, uint8_t value) {
  if (port == kCmosIndexPort) {
    gCmosIndex = value;
    return true;
  }
  if (port != kCmosDataPort) return false;
  gCmos[gCmosIndex] = value;
  Log(u"cmos: register 0x%x := 0x%02x", gCmosIndex, value);
  return true;
}

EFIAPI BOOLEAN ReadBoardMsr(uint32_t index, uint64_t* value) {
  const EmulatedMsr* msr = FindMsr(index);
  if (msr) *value = msr->value;
  return msr != nullptr;
}

EFIAPI BOOLEAN WriteBoardMsr(uint32_t index, uint64_t value) {
  EmulatedMsr* msr = FindMsr(index);
  if (!msr) return false;
  msr->value = value;
  Log(u"msr 0x%x := 0x%lx", index, value);
  return true;
}

constexpr HardwareOverrideProtocol kChipset{ReadBoardPort, WriteBoardPort, ReadBoardMsr, WriteBoardMsr};

}  // namespace

[[nodiscard]] EFI_STATUS InstallBoardHardware() {
  gCmos[kBoardFlagsRegister] = kBoardFlagsAtPowerOn;
  return AddEmulatedHardware(kChipset);
}

}  // namespace vboard
