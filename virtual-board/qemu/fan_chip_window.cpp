// The fan controller's ports and the chassis fan's output registers, served through the hardware layer.
#include <array>

#include "virtual-board/fan_chip/fan_chip.h"
#include "virtual-board/hardware/emulated_hardware.h"

namespace vboard {
namespace {

// What the window itself remembers: the register and bank selected last, and the output registers
// as plain storage. The chip's other registers are kept behind FanChipRegister and
// SetFanChipRegister.
struct WindowState {
  uint8_t index;
  uint8_t bank;
  std::array<uint32_t, kFanOutputRegistersSize / 4> output;
};
constinit WindowState gWindowState{};

constexpr uint8_t kBanks = 4;

// False means that the port is not the chip's, and *value is then left alone.
EFIAPI BOOLEAN ReadPort(uint16_t port, uint8_t* value) {
  WindowState& chip = gWindowState;
  if (port == kFanChipIndexPort) {
    *value = chip.index;
  } else if (port == kFanChipDataPort) {
    *value = chip.index == kFanChipBankSelect ? chip.bank : FanChipRegister(chip.bank, chip.index);
  } else {
    return false;
  }
  return true;
}

// A register takes two writes, its index and then its data. The bank select register is caught
// here and wraps: writing 5 to it selects bank 1.
EFIAPI BOOLEAN WritePort(uint16_t port, uint8_t value) {
  WindowState& chip = gWindowState;
  if (port == kFanChipIndexPort) {
    chip.index = value;
  } else if (port == kFanChipDataPort && chip.index == kFanChipBankSelect) {
    chip.bank = value % kBanks;
  } else if (port == kFanChipDataPort) {
    SetFanChipRegister(chip.bank, chip.index, value);
  } else {
    return false;
  }
  return true;
}

// The first test keeps the subtraction from wrapping below zero. An access that starts inside but
// runs past the end is refused as a whole.
bool IsOutputRegister(EFI_PHYSICAL_ADDRESS address, UINTN size) {
  return address >= kFanOutputRegisters && address - kFanOutputRegisters + size <= kFanOutputRegistersSize;
}

uint8_t& OutputByte(uint64_t offset) { return reinterpret_cast<uint8_t*>(gWindowState.output.data())[offset]; }

EFIAPI BOOLEAN ReadPhysical(EFI_PHYSICAL_ADDRESS address, UINTN size, uint32_t* value) {
  if (!IsOutputRegister(address, size)) return false;
  *value = 0;
  // Lowest byte first, at any alignment: the bytes 0x34 and 0x12 read together give 0x1234.
  for (UINTN i = 0; i < size; ++i) *value |= uint32_t{OutputByte(address - kFanOutputRegisters + i)} << 8 * i;
  return true;
}

EFIAPI BOOLEAN WritePhysical(EFI_PHYSICAL_ADDRESS address, UINTN size, uint32_t value) {
  if (!IsOutputRegister(address, size)) return false;
  // Only the low `size` bytes are stored: 0x1234 written with size 1 changes one byte, to 0x34.
  for (UINTN i = 0; i < size; ++i) OutputByte(address - kFanOutputRegisters + i) = static_cast<uint8_t>(value >> 8 * i);
  return true;
}

constexpr HardwareOverrideProtocol kWindow{
    .ReadPort = ReadPort,
    .WritePort = WritePort,
    .ReadPhysical = ReadPhysical,
    .WritePhysical = WritePhysical,
};

}  // namespace

[[nodiscard]] EFI_STATUS InstallFanChipWindow() { return AddEmulatedHardware(kWindow); }

}  // namespace vboard
