// The board's hardware monitor: temperatures, voltages and fan speeds, each read by the code of its sensor.
#pragma once

#include "platform/efi/base.h"

enum class SensorCode : uint32_t {
  None = 0,  // a fan header that is not wired
  CpuTemperature = 2353,
  BoardTemperature = 2355,
  CpuFan = 2357,
  ChassisFan = 2359,
  CpuCoreVoltage = 2361,
  Rail3V3 = 2363,
  Rail5V = 2365,
  Rail12V = 2367,
};

struct SensorProtocol {
  static constexpr EFI_GUID kGuid = "4F52A445-7682-45AB-CEB2-152E0C2DB4E6"_guid;

  int32_t(EFIAPI* ReadTemperature)(SensorCode sensor);  // tenths of a degree Celsius
  int32_t(EFIAPI* ReadVoltage)(SensorCode sensor);      // millivolts
  int32_t(EFIAPI* ReadFanSpeed)(SensorCode sensor);     // revolutions a minute
};
static_assert(sizeof(SensorProtocol) == 3 * sizeof(void*));
