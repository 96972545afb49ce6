// The fan controller's ports and the chassis fan's output registers, served through the hardware layer. The board
// has one hardware override; this one takes its place and hands every other access on to it.
#include <array>

#include "platform/hardware.h"
#include "platform/protocol.h"
#include "virtual-board/fan_chip/fan_chip.h"

namespace vboard {
namespace {

struct WindowState {
  uint8_t index;
  uint8_t bank;
  std::array<uint32_t, kFanOutputRegistersSize / 4> output;
  const HardwareOverrideProtocol* below;
};
constinit WindowState gWindowState{};

constexpr uint8_t kBanks = 4;

template <class Member, class... Arguments>
BOOLEAN Below(Member HardwareOverrideProtocol::*member, Arguments... arguments) {
  const HardwareOverrideProtocol* below = gWindowState.below;
  return below && below->*member && (below->*member)(arguments...);
}

EFIAPI BOOLEAN ReadPort(uint16_t port, uint8_t* value) {
  WindowState& chip = gWindowState;
  if (port == kFanChipIndexPort) {
    *value = chip.index;
  } else if (port == kFanChipDataPort) {
    *value = chip.index == kFanChipBankSelect ? chip.bank : FanChipRegister(chip.bank, chip.index);
  } else {
    return Below(&HardwareOverrideProtocol::ReadPort, port, value);
  }
  return true;
}

EFIAPI BOOLEAN WritePort(uint16_t port, uint8_t value) {
  WindowState& chip = gWindowState;
  if (port == kFanChipIndexPort) {
    chip.index = value;
  } else if (port == kFanChipDataPort && chip.index == kFanChipBankSelect) {
    chip.bank = value % kBanks;
  } else if (port == kFanChipDataPort) {
    SetFanChipRegister(chip.bank, chip.index, value);
  } else {
    return Below(&HardwareOverrideProtocol::WritePort, port, value);
  }
  return true;
}

bool IsOutputRegister(EFI_PHYSICAL_ADDRESS address, UINTN size) {
  return address >= kFanOutputRegisters && address - kFanOutputRegisters + size <= kFanOutputRegistersSize;
}

uint8_t& OutputByte(uint64_t offset) { return reinterpret_cast<uint8_t*>(gWindowState.output.data())[offset]; }

EFIAPI BOOLEAN ReadPhysical(EFI_PHYSICAL_ADDRESS address, UINTN size, uint32_t* value) {
  if (!IsOutputRegister(address, size)) return Below(&HardwareOverrideProtocol::ReadPhysical, address, size, value);
  *value = 0;
  for (UINTN i = 0; i < size; ++i) *value |= uint32_t{OutputByte(address - kFanOutputRegisters + i)} << 8 * i;
  return true;
}

EFIAPI BOOLEAN WritePhysical(EFI_PHYSICAL_ADDRESS address, UINTN size, uint32_t value) {
  if (!IsOutputRegister(address, size)) return Below(&HardwareOverrideProtocol::WritePhysical, address, size, value);
  for (UINTN i = 0; i < size; ++i) OutputByte(address - kFanOutputRegisters + i) = static_cast<uint8_t>(value >> 8 * i);
  return true;
}

constinit HardwareOverrideProtocol gWindow{
    .ReadPort = ReadPort,
    .WritePort = WritePort,
    .ReadPhysical = ReadPhysical,
    .WritePhysical = WritePhysical,
};

}  // namespace

EFI_STATUS InstallFanChipWindow() {
  const HandleList handles(&HardwareOverrideProtocol::kGuid);
  if (handles.empty()) return InstallProtocol(&gWindow);
  const auto* below = HandleProtocol<HardwareOverrideProtocol>(handles[0]);
  if (!below) return EFI_NOT_FOUND;
  gWindowState.below = below;
  gWindow.ReadMsr = below->ReadMsr;
  gWindow.WriteMsr = below->WriteMsr;
  gWindow.Cpuid = below->Cpuid;
  gWindow.ReadTsc = below->ReadTsc;
  return gBS->ReinstallProtocolInterface(handles[0], &HardwareOverrideProtocol::kGuid,
                                         const_cast<HardwareOverrideProtocol*>(below), &gWindow);
}

}  // namespace vboard
