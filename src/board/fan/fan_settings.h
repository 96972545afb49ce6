// The variables that the fan curves are built from.
#pragma once

#include <array>
#include <cstddef>

#include "board_forms.h"
#include "forms/variables/variable_index.h"
#include "platform/efi/base.h"

inline constexpr EFI_GUID kFanVariableGuid = kSetupVariableGuid;  // the fan variables are setup's own
inline constexpr EFI_GUID kFanCalibrationDataGuid = "948343AC-A700-4FAB-91C1-AC27C16A0CC3"_guid;

inline constexpr const CHAR16* kFanSettingsName = u"ZFan";
inline constexpr const CHAR16* kFanConfigName = u"ZFanConfig";
inline constexpr const CHAR16* kMonitorFeaturesName = u"SetupHWMFeatures";
inline constexpr const CHAR16* kFanCalibrationFlagName = u"FanCalibrateFlag";
inline constexpr const CHAR16* kFanCalibrationDataName = u"FanCalibrateData";

// A control byte: which mode a fan's curve is kept for, or none at all.
enum FanControl : uint8_t {
  kFanControlFullSpeed = 0,  // and the mode that the board's features choose
  kFanControlByFeatures = 1,
  kFanControlMode1 = 2,
  kFanControlMode0 = 3,
};

// One fan's choices. Temperatures in degrees, duties in percent. The lower two points of the user's curve are kept
// for each mode; the top point is shared.
struct FanUserSettings {
  uint8_t control;
  uint8_t profile;  // when `control` is not full speed
  uint8_t reserved[2];
  uint8_t warningLimit;  // (limit + 1) x 100 RPM
  uint8_t highTemperature;
  uint8_t highDuty;
  uint8_t middleTemperature[2];  // by mode
  uint8_t middleDuty[2];
  uint8_t lowTemperature[2];
  uint8_t lowDuty[2];
  uint8_t fanOff;  // the chassis fan's only, in mode 1
};
static_assert(sizeof(FanUserSettings) == 16 && offsetof(FanUserSettings, lowDuty) == 13);

// "ZFan": the user's settings. Setup's live copy is written into; the next save keeps it.
struct FanSettingsVariable {
  FanUserSettings cpu;
  uint8_t reserved[2];
  FanUserSettings chassis;
};
static_assert(sizeof(FanSettingsVariable) == 34 && offsetof(FanSettingsVariable, chassis) == 18);
static_assert(offsetof(FanSettingsVariable, chassis.fanOff) == 33);
// The bytes that the board's forms name are where the layout has them.
static_assert(sizeof(FanSettingsVariable) == sizeof(vboard::forms::ZFan::kDefaults) &&
              offsetof(FanSettingsVariable, cpu.warningLimit) == vboard::forms::ZFan::cpuWarning &&
              offsetof(FanSettingsVariable, chassis.warningLimit) == vboard::forms::ZFan::chassisWarning &&
              offsetof(FanSettingsVariable, chassis.fanOff) == vboard::forms::ZFan::chassisFanStop);

// A fan's standard curve in one mode: five temperatures, and the duties at the first four. The last is full duty.
struct StandardFanCurve {
  std::array<uint8_t, 5> temperatures;
  std::array<uint8_t, 4> duties;
};
static_assert(sizeof(StandardFanCurve) == 9);

// "ZFanConfig": the board's curves, and how far the faster and the quieter profile shift their temperatures.
struct FanConfigVariable {
  StandardFanCurve cpu[2];  // by mode
  StandardFanCurve chassis[2];
  std::array<uint8_t, 5> lowerBy[2];  // by mode
  std::array<uint8_t, 5> raiseBy[2];
};
static_assert(sizeof(FanConfigVariable) == 56 && offsetof(FanConfigVariable, chassis) == 18);
static_assert(offsetof(FanConfigVariable, lowerBy) == 36 && offsetof(FanConfigVariable, raiseBy) == 46);

// "SetupHWMFeatures": a 1 in a fan's byte runs it in mode 1 unless its control byte chooses.
struct MonitorFeaturesVariable {
  uint8_t cpuMode1;
  uint8_t reserved1;
  uint8_t chassisMode1;
  uint8_t reserved[4];
};
static_assert(sizeof(MonitorFeaturesVariable) == 7);

// "FanCalibrateFlag": for each fan, which mode's table the calibrated minimum belongs to.
enum FanCalibrationMode : uint32_t { kCalibratedMode1 = 1, kCalibratedMode0 = 2 };
struct FanCalibrationFlagVariable {
  uint32_t cpu;
  uint32_t chassis;
};
static_assert(sizeof(FanCalibrationFlagVariable) == 8);

// "FanCalibrateData": the slowest duty, in percent, at which each fan still turns.
struct FanCalibrationDataVariable {
  uint8_t cpu;
  uint8_t chassis;
};
static_assert(sizeof(FanCalibrationDataVariable) == 2);

// Percent and 0-255 duties, rounded to the nearest.
constexpr uint32_t DutyOfPercent(uint32_t percent) { return (percent * 510 + 100) / 200; }
constexpr uint32_t PercentOfDuty(uint32_t duty) { return (duty * 200 + 255) / 510; }
