// What the hardware-monitor driver measures once: the slowest duty at which each fan still turns.
#include "board/fan/fan_settings.h"
#include "lib/status_codes.h"
#include "lib/variables.h"
#include "virtual-board/fan_chip/fan_chip.h"
#include "virtual-board/log/log.h"

namespace vboard {
namespace {

constexpr uint8_t kLineFirst = 0x60, kLineStride = 8, kLineSize = 6;
constexpr uint8_t kSlopeIncreaseFirst = 0x11, kBendStride = 16;
constexpr uint8_t kStartTemperature = 1, kStartDuty = 3;
constexpr uint8_t kHottest = 0xFF;

// Held at one duty, whatever the temperature, the fan is raised a percent at a time until it turns.
uint8_t SlowestTurningPercent(uint8_t fan) {
  const uint8_t line = static_cast<uint8_t>(kLineFirst + kLineStride * (fan - 1));
  const uint8_t bend = static_cast<uint8_t>(kSlopeIncreaseFirst + kBendStride * (fan - 1));
  uint8_t saved[kLineSize];
  for (uint8_t i = 0; i < kLineSize; ++i) saved[i] = FanChipRegister(0, line + i);
  const uint8_t savedBend = FanChipRegister(2, bend);

  SetFanChipRegister(0, line, 0x80);
  SetFanChipRegister(0, line + kStartTemperature, kHottest);
  SetFanChipRegister(2, bend, 0);
  uint8_t percent = 0;
  for (; percent < 100; ++percent) {
    SetFanChipRegister(0, line + kStartDuty, static_cast<uint8_t>(DutyOfPercent(percent)));
    if (FanSpeed(fan) > 0) break;
  }

  for (uint8_t i = 0; i < kLineSize; ++i) SetFanChipRegister(0, line + i, saved[i]);
  SetFanChipRegister(2, bend, savedBend);
  return percent;
}

}  // namespace

[[nodiscard]] EFI_STATUS CalibrateFans() {
  auto features = ReadVariableAs<MonitorFeaturesVariable>(kMonitorFeaturesName, kFanVariableGuid);
  if (!features) {
    features.emplace();
    LogIfFailed(WriteVariable(kMonitorFeaturesName, kFanVariableGuid, kStoredRuntimeVariable, BytesOf(*features)),
                u"Writing kMonitorFeaturesName");
  }
  if (ReadVariableAs<FanCalibrationFlagVariable>(kFanCalibrationFlagName, kFanVariableGuid)) return EFI_SUCCESS;

  // The measurement holds for the mode that the fan runs in now.
  const auto modeOf = [](uint8_t mode1) { return mode1 == 1 ? kCalibratedMode1 : kCalibratedMode0; };
  const FanCalibrationDataVariable minimum{SlowestTurningPercent(1), SlowestTurningPercent(2)};
  const FanCalibrationFlagVariable modes{modeOf(features->cpuMode1), modeOf(features->chassisMode1)};
  Log(u"fan calibration: the fans turn from %d and %d percent", minimum.cpu, minimum.chassis);
  const EFI_STATUS status =
      WriteVariable(kFanCalibrationDataName, kFanCalibrationDataGuid, kStoredRuntimeVariable, BytesOf(minimum));
  if (EFI_ERROR(status)) return status;
  return WriteVariable(kFanCalibrationFlagName, kFanVariableGuid, kStoredRuntimeVariable, BytesOf(modes));
}

}  // namespace vboard
