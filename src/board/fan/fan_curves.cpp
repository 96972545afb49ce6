#include "board/fan/fan_curves.h"

#include "board/fan/fan_chip.h"
#include "board/fan/fan_settings.h"
#include "board/info/board_info.h"
#include "forms/records/form_tables.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/variable_cache.h"
#include "lib/status_codes.h"
#include "lib/variables.h"
#include "platform/hardware.h"
#include "platform/partners/board_registers.h"
#include "platform/partners/fan_chip.h"
#include "platform/partners/vendor_setup.h"
#include "platform/protocol.h"

namespace {

constexpr uint32_t kMaximumTemperature = 75;
constexpr uint32_t kPointSpacing = 5;
constexpr uint32_t kUncalibratedMinimum[2] = {51, 153};  // by mode

// The chassis fan's output: bit 3 of the first register drives it by voltage (mode 1); the second must then not also
// drive it by pulse width.
constexpr EFI_PHYSICAL_ADDRESS kChassisOutputMode = 0xFEC30000;
constexpr EFI_PHYSICAL_ADDRESS kChassisPulseOutput = 0xFEC30008;
constexpr uint32_t kOutputBit = 1u << 3;

enum Fan : uint8_t { kCpu, kChassis };

constexpr FanCurveTable PresetTable(FanId fan, uint32_t mode) {
  FanCurveTable table{};
  table.fan = fan;
  table.curveForm = mode;
  table.canStop = fan == FanId::Chassis && mode == 1;
  table.fullSpeed = {{0, 100, 100, 100, 100}, {kFullDuty, kFullDuty, kFullDuty, kFullDuty, kFullDuty}};
  table.minimumDuty = kUncalibratedMinimum[mode];
  return table;
}

FanCurveTable gPresets[2][2] = {
    {PresetTable(FanId::Cpu, 0), PresetTable(FanId::Cpu, 1)},
    {PresetTable(FanId::Chassis, 0), PresetTable(FanId::Chassis, 1)},
};
FanCurveTableProtocol gWorking{};

FanCurveTable& Working(Fan fan) { return fan == kCpu ? gWorking.cpu : gWorking.chassis; }
FanUserSettings& UserSettings(FanSettingsVariable& settings, Fan fan) {
  return fan == kCpu ? settings.cpu : settings.chassis;
}

// Setup's live copy of a fan variable, or null when it is missing or too short.
template <class T>
T* LiveVariable(const VendorSetupProtocol& setup, const CHAR16* name) {
  void* buffer = nullptr;
  uint64_t size = 0;
  if (!setup.GetVariableByName || EFI_ERROR(setup.GetVariableByName(name, &kFanVariableGuid, &buffer, &size)) ||
      !buffer || size < sizeof(T)) {
    return nullptr;
  }
  return static_cast<T*>(buffer);
}

// How far the board's sensor reads high, taken off some of the CPU fan's preset temperatures; 0 without its driver.
uint8_t ReadTemperatureOffset() {
  auto* board = LocateProtocol<BoardRegisterProtocol>();
  uint64_t state = 0;
  uint8_t offset = 0;
  if (!board || !board->ReadStatus || !board->ReadRegister || EFI_ERROR(board->ReadStatus(board, &state)) ||
      EFI_ERROR(board->ReadRegister(board, BoardRegisterProtocol::kTemperatureOffsetRegister, &offset))) {
    return 0;
  }
  return offset;
}

struct Calibration {
  FanCalibrationFlagVariable modes{};
  std::optional<FanCalibrationDataVariable> minimum;

  // The calibrated minimum duty where it belongs to this fan's table of `mode`.
  std::optional<uint32_t> MinimumFor(Fan fan, uint32_t mode) const {
    const uint32_t calibrated = fan == kCpu ? modes.cpu : modes.chassis;
    if (!minimum || calibrated != (mode == 1 ? kCalibratedMode1 : kCalibratedMode0)) return std::nullopt;
    return DutyOfPercent(fan == kCpu ? minimum->cpu : minimum->chassis);
  }
};

Calibration ReadCalibration() {
  Calibration calibration;
  calibration.minimum = ReadVariableAs<FanCalibrationDataVariable>(kFanCalibrationDataName, kFanCalibrationDataGuid);
  if (auto modes = ReadVariableAs<FanCalibrationFlagVariable>(kFanCalibrationFlagName, kFanVariableGuid)) {
    calibration.modes = *modes;
  }
  return calibration;
}

uint32_t ModeOf(uint8_t control, const std::optional<MonitorFeaturesVariable>& features, Fan fan) {
  if (control == kFanControlMode1) return 1;
  if (control != kFanControlFullSpeed && control != kFanControlByFeatures) return 0;
  return features && (fan == kCpu ? features->cpuMode1 : features->chassisMode1) == 1 ? 1 : 0;
}

// The standard curve and the two shifted ones. Temperatures wrap in 32 bits, as the board's numbers are trusted.
void BuildPresetCurves(FanCurveTable& table, const StandardFanCurve& standard, const FanConfigVariable& config,
                       uint32_t mode) {
  for (size_t j = 0; j < FanCurve::kPoints; ++j) {
    table.standard.temperatures[j] = standard.temperatures[j];
    table.turbo.temperatures[j] = standard.temperatures[j] - uint32_t{config.lowerBy[mode][j]};
    table.silent.temperatures[j] = standard.temperatures[j] + uint32_t{config.raiseBy[mode][j]};
  }
  for (FanCurve* curve : {&table.standard, &table.turbo, &table.silent}) {
    for (size_t j = 0; j < standard.duties.size(); ++j) curve->duties[j] = standard.duties[j];
    curve->duties[4] = kFullDuty;
  }
}

void LowerCpuPresets(FanCurveTable& table, uint32_t mode, uint8_t offset) {
  for (FanCurve* curve : {&table.standard, &table.turbo, &table.silent}) {
    curve->temperatures[1] -= offset;
    if (mode == 0) curve->temperatures[2] -= offset;
  }
}

void BuildManualCurve(FanCurveTable& table, const FanUserSettings& user, uint32_t mode) {
  FanCurve& manual = table.manual;
  manual.temperatures = {table.baseTemperature, user.lowTemperature[mode], user.middleTemperature[mode],
                         user.highTemperature, kMaximumTemperature};
  manual.duties = {table.minimumDuty, DutyOfPercent(user.lowDuty[mode]), DutyOfPercent(user.middleDuty[mode]),
                   DutyOfPercent(user.highDuty), kFullDuty};
}

// A profile byte that names none of the five, as a damaged "ZFan" has, runs and shows the board's standard curve.
FanProfile ProfileOf(const FanUserSettings& user) {
  if (user.control == kFanControlFullSpeed) return FanProfile::FullSpeed;
  const FanProfile profile{user.profile};
  return profile <= FanProfile::FullSpeed ? profile : FanProfile::Standard;
}

struct FanSources {
  const FanSettingsVariable& settings;
  const FanConfigVariable& config;
  const std::optional<MonitorFeaturesVariable>& features;
  const Calibration& calibration;
  uint8_t cpuOffset;
};

void BuildFanTables(Fan fan, const FanSources& from) {
  const FanUserSettings& user = fan == kCpu ? from.settings.cpu : from.settings.chassis;
  const uint32_t inForce = ModeOf(user.control, from.features, fan);
  for (uint32_t mode : {1u, 0u}) {
    FanCurveTable& table = gPresets[fan][mode];
    table.profile = ProfileOf(user);
    if (fan == kCpu) {
      table.curveForm = 2;
      table.fanOff = 0;
    } else {
      table.fanOff = mode == 1 ? user.fanOff : 0;
    }
    if (mode == inForce) {
      table.minimumDuty = from.calibration.MinimumFor(fan, mode).value_or(kUncalibratedMinimum[mode]);
    }
    BuildPresetCurves(table, fan == kCpu ? from.config.cpu[mode] : from.config.chassis[mode], from.config, mode);
    if (fan == kCpu) LowerCpuPresets(table, mode, from.cpuOffset);
    BuildManualCurve(table, user, mode);
  }
  for (FanCurveTable& table : gPresets[fan]) ClampFanCurve(table.manual, static_cast<uint8_t>(table.baseTemperature));
  Working(fan) = gPresets[fan][inForce];
}

// What the user's curve keeps of a programmed one: temperatures, and duties in percent.
void StoreManualCurve(FanUserSettings& user, const FanCurve& curve, uint32_t mode, uint32_t minimumDuty) {
  user.lowTemperature[mode] = static_cast<uint8_t>(curve.temperatures[1]);
  user.middleTemperature[mode] = static_cast<uint8_t>(curve.temperatures[2]);
  user.highTemperature = static_cast<uint8_t>(std::min(curve.temperatures[3], kMaximumTemperature));
  user.lowDuty[mode] = static_cast<uint8_t>(PercentOfDuty(std::max(curve.duties[1], minimumDuty)));
  user.middleDuty[mode] = static_cast<uint8_t>(PercentOfDuty(curve.duties[2]));
  const uint32_t highPercent = PercentOfDuty(curve.duties[3]);
  user.highDuty = static_cast<uint8_t>(curve.duties[3] < minimumDuty || highPercent > 100 ? 100 : highPercent);
}

void ProgramFan(uint8_t chipFan, const FanCurveTable& table, FanProfile profile, uint8_t fanOff) {
  switch (profile) {
    case FanProfile::Standard:
    case FanProfile::Silent:
    case FanProfile::Turbo: {
      const FanCurve& curve = *table.CurveOf(profile);
      const auto t = [&](size_t j) { return static_cast<uint8_t>(curve.temperatures[j]); };
      const auto d = [&](size_t j) { return static_cast<uint8_t>(curve.duties[j]); };
      if (table.curveForm == 0) {
        WriteFanChipCurve(chipFan, t(0), t(1), t(2), d(0), d(1));
      } else {
        WriteFanChipCurveShort(chipFan, t(0), t(1), d(0));
      }
      return;
    }
    case FanProfile::Manual: {
      const auto t = [&](size_t j) { return static_cast<uint8_t>(table.manual.temperatures[j]); };
      const auto d = [&](size_t j) { return static_cast<uint8_t>(table.manual.duties[j]); };
      WriteFanChipSlopeCurve(chipFan, d(3), t(3), d(2), t(2), d(1), t(1));
      WriteFanStopRegister(chipFan, fanOff == 1 ? t(1) : kFanRunsBelowStart);
      return;
    }
    case FanProfile::FullSpeed: WriteFanChipFixedDuty(chipFan); return;
  }
}

}  // namespace

FanCurveTableProtocol& WorkingFanCurves() { return gWorking; }

void ClampFanCurve(FanCurve& curve, uint8_t base) {
  auto& t = curve.temperatures;
  t[0] = base;
  for (uint32_t i = 1; i < FanCurve::kPoints; ++i) t[i] = std::max(t[i], base + kPointSpacing * (i - 1));
  t[4] = std::min(t[4], kMaximumTemperature);
  t[3] = std::min(t[3], t[4]);
  t[2] = std::min(t[2], t[3] - kPointSpacing);
  t[1] = std::min(t[1], t[2] - kPointSpacing);
}

void InitFanCurveTables() {
  const auto* setup = LocateProtocol<VendorSetupProtocol>();
  if (!setup) return;
  const auto* settings = LiveVariable<FanSettingsVariable>(*setup, kFanSettingsName);
  const auto* config = LiveVariable<FanConfigVariable>(*setup, kFanConfigName);
  if (!settings || !config) return;
  BoardInfoProviderTable.FanCurveCount = 2;
  const Calibration calibration = ReadCalibration();
  const std::optional<MonitorFeaturesVariable> features =
      ReadVariableAs<MonitorFeaturesVariable>(kMonitorFeaturesName, kFanVariableGuid);
  const FanSources sources{*settings, *config, features, calibration, ReadTemperatureOffset()};
  BuildFanTables(kCpu, sources);
  BuildFanTables(kChassis, sources);
  // Each run publishes the tables again, so that a driver waiting for them hears of the new curves.
  LogIfFailed(InstallProtocol(&gWorking), u"Installing gWorking");
}

void SetFanControlMode(FanId fan, uint32_t mode) {
  if (fan == FanId::Chassis) {
    const uint32_t output = ReadPhysical<uint32_t>(kChassisOutputMode);
    if (mode == 1) {
      WritePhysical<uint32_t>(kChassisOutputMode, output | kOutputBit);
      WritePhysical<uint32_t>(kChassisPulseOutput, ReadPhysical<uint32_t>(kChassisPulseOutput) & ~kOutputBit);
    } else {
      WritePhysical<uint32_t>(kChassisOutputMode, output & ~kOutputBit);
    }
    gWorking.chassis = gPresets[kChassis][mode == 1];
  } else if (fan == FanId::Cpu) {
    gWorking.cpu = gPresets[kCpu][mode == 1];
  }
}

void ApplyFanSettings(FanId fanId, FanProfile profile, const FanCurve* curve, uint32_t mode, uint8_t fanOff) {
  const auto* chip = LocateProtocol<FanChipProtocol>();
  const auto* setup = LocateProtocol<VendorSetupProtocol>();
  if (!setup) return;
  auto* settings = LiveVariable<FanSettingsVariable>(*setup, kFanSettingsName);
  if (!settings || (fanId != FanId::Cpu && fanId != FanId::Chassis)) return;
  const Fan fan = fanId == FanId::Cpu ? kCpu : kChassis;
  if (fan == kCpu && mode == 2) {
    mode = 0;
    gPresets[kCpu][0].curveForm = 0;
  }
  const uint32_t tableMode = mode == 0 ? 0 : 1;
  FanUserSettings& user = UserSettings(*settings, fan);
  FanCurveTable& preset = gPresets[fan][tableMode];
  FanCurveTable& working = Working(fan);
  if (profile != FanProfile::FullSpeed) user.control = mode == 0 ? kFanControlMode0 : kFanControlMode1;
  working.profile = profile;
  if (profile == FanProfile::Manual) {
    if (fan == kChassis && mode != 0) {
      user.fanOff = fanOff;
      working.fanOff = fanOff;
    }
    preset.manual = *curve;
    working.manual = *curve;
    user.profile = static_cast<uint8_t>(profile);
    StoreManualCurve(user, *curve, tableMode, working.minimumDuty);
  } else if (profile == FanProfile::Standard || profile == FanProfile::Silent || profile == FanProfile::Turbo) {
    user.profile = static_cast<uint8_t>(profile);
  } else if (profile == FanProfile::FullSpeed) {
    user.control = kFanControlFullSpeed;
  }
  // Without the controller's driver the choice is still kept, and takes effect at the next start.
  if (!chip) return;
  UseFanChip(chip);
  if (fan == kCpu) {
    ProgramFanCurve(preset, profile);
  } else {
    ProgramFanCurveMode(preset, profile, mode == 0 ? 0 : fanOff);
  }
}

void LoadFanCurveDefaults() {
  const std::span<const VariableRecord> variables = Variables();
  for (uint32_t index = 0; index < variables.size(); ++index) {
    const VariableRecord& variable = variables[index];
    if (variable.guid != kFanVariableGuid || std::u16string_view(variable.name) != kFanSettingsName) continue;
    const ByteView defaults = StdDefaultsCache->Bytes(index);
    if (defaults.size() < sizeof(FanSettingsVariable)) return;
    // From the top point of each fan's curve to its fan-off flag, both modes' points.
    constexpr size_t kCurveStart = offsetof(FanUserSettings, highTemperature);
    constexpr size_t kCurveSize = sizeof(FanUserSettings) - kCurveStart;
    for (const size_t fan : {offsetof(FanSettingsVariable, cpu), offsetof(FanSettingsVariable, chassis)}) {
      const auto offset = static_cast<uint32_t>(fan + kCurveStart);
      LogIfFailed(SetVariableValue(index, offset, kCurveSize, defaults.subspan(offset, kCurveSize).data()),
                  u"SetVariableValue");
    }
    return;
  }
}

void ProgramFanCurve(const FanCurveTable& table, FanProfile profile) { ProgramFan(1, table, profile, 0); }

void ProgramFanCurveMode(const FanCurveTable& table, FanProfile profile, uint8_t fanOff) {
  ProgramFan(2, table, profile, fanOff);
}
