// The board's fan controller: four banks of 256 byte registers, and two fans that follow the curve programmed into
// them and the temperatures that drift beneath. Reached through its protocol, through an index and a data port, and
// the chassis fan's output mode through four 32-bit registers at a fixed address.
#pragma once

#include "platform/efi/base.h"

namespace vboard {

inline constexpr uint16_t kFanChipIndexPort = 0x295;
inline constexpr uint16_t kFanChipDataPort = 0x296;
// In every bank: writing it chooses the bank that the data port reaches.
inline constexpr uint8_t kFanChipBankSelect = 0x4E;
inline constexpr EFI_PHYSICAL_ADDRESS kFanOutputRegisters = 0xFEC30000;
inline constexpr UINTN kFanOutputRegistersSize = 16;

// Bank 0, read only: each fan's temperature in degrees, and its speed in RPM, high byte first.
inline constexpr uint8_t kFanTemperatureFirst = 0x20;
inline constexpr uint8_t kFanSpeedFirst = 0x30;

[[nodiscard]] EFI_STATUS InstallFanChip();
// The ports and the output registers, behind the hardware layer of the real machine.
[[nodiscard]] EFI_STATUS InstallFanChipWindow();
// The slowest duty at which each fan turns, into "FanCalibrateData", unless the board has measured it before.
[[nodiscard]] EFI_STATUS CalibrateFans();

// Fans 1 (CPU) and 2 (chassis).
uint8_t FanChipRegister(uint8_t bank, uint8_t index);
void SetFanChipRegister(uint8_t bank, uint8_t index, uint8_t value);
uint8_t FanTemperature(uint8_t fan);
uint8_t FanDuty(uint8_t fan);
uint32_t FanSpeed(uint8_t fan);

}  // namespace vboard
