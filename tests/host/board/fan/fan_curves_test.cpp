/*
 * Follows the fan curves from the stored variables to the chip. InitFanCurveTables builds a preset
 * table for each fan and mode from the board's curves and the user's settings, and puts one per
 * fan in force. SetFanControlMode swaps that working table, and ApplyFanSettings stores a choice
 * and programs it. The tests share live settings buffers and a logging chip, so they can compare
 * stored bytes, working tables and register writes. The tables are built before a choice is
 * applied, because its profile curves come from them.
 */
#include "board/fan/fan_curves.h"

#include <functional>

#include "board/fan/fan_chip.h"
#include "board/fan/fan_settings.h"
#include "board/info/board_info.h"
#include "platform/bytes.h"
#include "platform/partners/board_registers.h"
#include "platform/protocol.h"
#include "tests/host/board/fan/fake_fan_chip.h"
#include "tests/host/board/fan/fake_fan_variables.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/hardware.h"

namespace {

// Each fan has one curve per mode, mode 0 first, with five temperatures and four duties; the fifth
// duty in the built tables is 255. The turbo curve subtracts lowerBy and the silent one adds
// raiseBy, again per mode: the chassis fan's 35 becomes 25 and 45 in mode 0. The first entry of
// each row is 0, so the first point does not move.
constexpr FanConfigVariable kBoardCurves = {
    .cpu = {{{20, 30, 50, 70, 75}, {51, 51, 140, 255}}, {{20, 32, 52, 72, 75}, {153, 153, 191, 255}}},
    .chassis = {{{25, 35, 55, 70, 75}, {51, 60, 128, 255}}, {{25, 36, 56, 71, 75}, {153, 160, 191, 255}}},
    .lowerBy = {{0, 10, 10, 10, 10}, {0, 5, 5, 5, 5}},
    .raiseBy = {{0, 10, 8, 4, 4}, {0, 3, 3, 3, 3}},
};

// Duties are percentages here. The pairs are indexed by mode, while the high point is shared by
// both modes. The chassis values reach the edges: a low temperature of 0, and a high one of 90
// that has to come down to 75.
constexpr FanSettingsVariable kUserSettings = {
    .cpu = {.control = kFanControlByFeatures,
            .profile = 0,
            .highTemperature = 70,
            .highDuty = 90,
            .middleTemperature = {50, 52},
            .middleDuty = {60, 70},
            .lowTemperature = {30, 32},
            .lowDuty = {40, 50}},
    .chassis = {.control = kFanControlMode0,
                .profile = 2,
                .highTemperature = 90,
                .highDuty = 100,
                .middleTemperature = {50, 55},
                .middleDuty = {50, 55},
                .lowTemperature = {0, 30},
                .lowDuty = {20, 60},
                .fanOff = 1},
};

FanCurve Curve(std::array<uint32_t, 5> temperatures, std::array<uint32_t, 5> duties) { return {temperatures, duties}; }

// Compares the tables byte by byte, so the profile, form and minimum duty count as much as the
// curves.
bool Same(const FanCurveTable& a, const FanCurveTable& b) { return SameBytes(BytesOf(a), BytesOf(b)); }

// A fan's preset table of mode 0 or 1, as the fan page puts it in force when it switches the fan to that mode.
FanCurveTable Preset(FanId fan, uint32_t mode) {
  // This switches the fan's working table, so a caller that still needs the table in force must
  // copy it first. The return by value keeps the result from changing at the next switch.
  SetFanControlMode(fan, mode);
  return fan == FanId::Cpu ? WorkingFanCurves().cpu : WorkingFanCurves().chassis;
}

class FanCurves : public FirmwareTest {
 protected:
  FanCurves() {
    variables.settings = kUserSettings;
    variables.config = kBoardCurves;
  }

  void PublishSetup() { variables.Publish(); }

  void PublishTemperatureOffset(uint8_t offset) {
    // Static because the protocol's functions capture nothing.
    static uint8_t gOffset;
    gOffset = offset;
    host::Implement(board.ReadStatus, [](BoardRegisterProtocol*, uint64_t* state) {
      *state = 1;
      return EFI_SUCCESS;
    });
    // Every other register answers 0xEE, so a read of the wrong one would not give the expected
    // offset.
    host::Implement(board.ReadRegister, [](BoardRegisterProtocol*, uint16_t index, uint8_t* value) {
      *value = index == BoardRegisterProtocol::kTemperatureOffsetRegister ? gOffset : 0xEE;
      return EFI_SUCCESS;
    });
    host::Install(&board);
  }

  FakeFanVariables variables;
  // The same buffer that the setup protocol lends out, so it shows at once what ApplyFanSettings
  // stored.
  FanSettingsVariable& settings = variables.settings;
  BoardRegisterProtocol board{};
  FakeFanChip chip;
};

TEST_F(FanCurves, TablesAreBuiltFromTheBoardsCurvesAndTheUsersSettings) {
  Boot([&] {
    PublishSetup();
    PublishTemperatureOffset(3);
    BoardInfoProviderTable.FanCurveCount = 0;
    InitFanCurveTables();
    EXPECT_EQ(BoardInfoProviderTable.FanCurveCount, 2u);
    // Copied now, because the Preset calls below replace the working tables.
    const FanCurveTableProtocol published = WorkingFanCurves();
    // The published protocol is the working table itself and not a snapshot, so a mode switch
    // reaches whoever located it earlier.
    ASSERT_EQ(LocateProtocol<FanCurveTableProtocol>(), &WorkingFanCurves());

    // The CPU fan's presets read the board's sensor offset: in mode 0 at two points, in mode 1 at one.
    const FanCurveTable cpu0 = Preset(FanId::Cpu, 0);
    EXPECT_EQ(cpu0.fan, FanId::Cpu);
    EXPECT_EQ(cpu0.profile, FanProfile::Standard);
    EXPECT_EQ(cpu0.curveForm, 2u);
    EXPECT_EQ(cpu0.minimumDuty, 51u);
    // The offset of 3 lowers the board's 30 and 50 to 27 and 47. Turbo and silent start from the
    // lowered points: 27 - 10 = 17 and 27 + 10 = 37.
    EXPECT_EQ(cpu0.standard, Curve({20, 27, 47, 70, 75}, {51, 51, 140, 255, 255}));
    EXPECT_EQ(cpu0.turbo, Curve({20, 17, 37, 60, 65}, {51, 51, 140, 255, 255}));
    EXPECT_EQ(cpu0.silent, Curve({20, 37, 55, 74, 79}, {51, 51, 140, 255, 255}));
    EXPECT_EQ(cpu0.fullSpeed, Curve({0, 100, 100, 100, 100}, {255, 255, 255, 255, 255}));
    // Percentages become duties out of 255, rounded to the nearest: 40 gives 102, and 90 gives
    // 229.5 and so 230. The first point has no setting of its own and takes the table's minimum
    // duty.
    EXPECT_EQ(cpu0.manual, Curve({0, 30, 50, 70, 75}, {51, 102, 153, 230, 255}));

    const FanCurveTable cpu1 = Preset(FanId::Cpu, 1);
    EXPECT_EQ(cpu1.curveForm, 2u);
    EXPECT_EQ(cpu1.minimumDuty, 153u);
    // Only the second point moves in mode 1, from 32 to 29.
    EXPECT_EQ(cpu1.standard, Curve({20, 29, 52, 72, 75}, {153, 153, 191, 255, 255}));
    EXPECT_EQ(cpu1.turbo, Curve({20, 24, 47, 67, 70}, {153, 153, 191, 255, 255}));
    EXPECT_EQ(cpu1.silent, Curve({20, 32, 55, 75, 78}, {153, 153, 191, 255, 255}));
    EXPECT_EQ(cpu1.manual, Curve({0, 32, 52, 70, 75}, {153, 128, 179, 230, 255}));

    // The chassis fan's are the board's as they stand; its user curve is pulled under 75 degrees.
    const FanCurveTable chassis0 = Preset(FanId::Chassis, 0);
    EXPECT_EQ(chassis0.fan, FanId::Chassis);
    EXPECT_EQ(chassis0.profile, FanProfile::Turbo);
    EXPECT_EQ(chassis0.curveForm, 0u);
    // The user's settings ask for a stop, but mode 0 does not offer one, so both flags are 0 here
    // and 1 in mode 1.
    EXPECT_EQ(chassis0.canStop, 0);
    EXPECT_EQ(chassis0.fanOff, 0);
    EXPECT_EQ(chassis0.standard, Curve({25, 35, 55, 70, 75}, {51, 60, 128, 255, 255}));
    EXPECT_EQ(chassis0.turbo, Curve({25, 25, 45, 60, 65}, {51, 60, 128, 255, 255}));
    EXPECT_EQ(chassis0.silent, Curve({25, 45, 63, 74, 79}, {51, 60, 128, 255, 255}));
    EXPECT_EQ(chassis0.manual, Curve({0, 0, 50, 75, 75}, {51, 51, 128, 255, 255}));

    const FanCurveTable chassis1 = Preset(FanId::Chassis, 1);
    EXPECT_EQ(chassis1.curveForm, 1u);
    EXPECT_EQ(chassis1.canStop, 1);
    EXPECT_EQ(chassis1.fanOff, 1);
    EXPECT_EQ(chassis1.manual, Curve({0, 30, 55, 75, 75}, {153, 153, 140, 255, 255}));

    // The CPU fan goes by the features, and none are stored here, so it starts in mode 0; the
    // chassis fan's control byte names mode 0 itself.
    EXPECT_TRUE(Same(published.cpu, cpu0));
    EXPECT_TRUE(Same(published.chassis, chassis0));
  });
}

TEST_F(FanCurves, TheControlByteAndTheBoardsFeaturesChooseTheMode) {
  // Control by features follows the board's byte, where 1 chooses mode 1 and another value, such
  // as 2, chooses mode 0. Full speed picks its table in the same way but reports its own profile
  // in place of the stored one. The two bytes that name a mode do not look at the features:
  // kFanControlMode0 stays in mode 0 although the feature byte is 1.
  const struct {
    uint8_t control;
    std::optional<uint8_t> features;
    uint32_t mode;
    FanProfile profile;
  } cases[] = {
      {kFanControlFullSpeed, std::nullopt, 0, FanProfile::FullSpeed},
      {kFanControlFullSpeed, 1, 1, FanProfile::FullSpeed},
      {kFanControlByFeatures, 1, 1, FanProfile::Silent},
      {kFanControlByFeatures, 2, 0, FanProfile::Silent},
      {kFanControlMode1, std::nullopt, 1, FanProfile::Silent},
      {kFanControlMode0, 1, 0, FanProfile::Silent},
  };
  Boot([&] {
    PublishSetup();
    for (const auto& c : cases) {
      settings.cpu = {.control = c.control, .profile = 1};
      settings.chassis = {.control = c.control, .profile = 1};
      if (c.features) {
        host::StoreValue(kMonitorFeaturesName, kFanVariableGuid,
                         MonitorFeaturesVariable{.cpuMode1 = *c.features, .chassisMode1 = *c.features});
      } else {
        // The empty value replaces what the row before stored.
        host::StoreVariable(kMonitorFeaturesName, kFanVariableGuid, {});
      }
      InitFanCurveTables();
      for (FanId fan : {FanId::Cpu, FanId::Chassis}) {
        // Has to be a copy taken before Preset switches the fan's mode.
        const FanCurveTable working = fan == FanId::Cpu ? WorkingFanCurves().cpu : WorkingFanCurves().chassis;
        EXPECT_TRUE(Same(working, Preset(fan, c.mode))) << int{c.control} << " chose another mode";
        EXPECT_EQ(working.profile, c.profile);
        // The table that is not in force carries the same profile, so a later mode switch keeps
        // the user's choice.
        EXPECT_EQ(Preset(fan, 1 - c.mode).profile, c.profile);
      }
    }
    // Each fan reads its own byte of the features.
    settings.cpu.control = settings.chassis.control = kFanControlByFeatures;
    // cpuMode1 stays 0, so the two fans have to end in different modes.
    host::StoreValue(kMonitorFeaturesName, kFanVariableGuid, MonitorFeaturesVariable{.chassisMode1 = 1});
    InitFanCurveTables();
    const FanCurveTableProtocol working = WorkingFanCurves();
    EXPECT_TRUE(Same(working.cpu, Preset(FanId::Cpu, 0)));
    EXPECT_TRUE(Same(working.chassis, Preset(FanId::Chassis, 1)));
  });
}

TEST_F(FanCurves, AProfileByteThatNamesNoProfileRunsTheStandardCurve) {
  Boot([&] {
    PublishSetup();
    settings.cpu.profile = 5;
    settings.chassis.profile = 0xC7;
    InitFanCurveTables();
    EXPECT_EQ(WorkingFanCurves().cpu.profile, FanProfile::Standard);
    EXPECT_EQ(WorkingFanCurves().chassis.profile, FanProfile::Standard);
    // The fallback has to be in both presets, or a mode switch would bring the bad profile back.
    for (FanId fan : {FanId::Cpu, FanId::Chassis}) {
      for (uint32_t mode : {0u, 1u}) EXPECT_EQ(Preset(fan, mode).profile, FanProfile::Standard);
    }
    EXPECT_EQ(settings.cpu.profile, 5) << "the stored choice is the user's to change";
  });
}

TEST_F(FanCurves, ACalibrationSetsTheMinimumDutyOfItsModesTableOnly) {
  // The calibration counts only if the flag names the mode in which the fan runs and the data
  // exists; otherwise the board's minimum stays. 30 percent of 255 is 76.5, which rounds to 77.
  // The chassis fan runs in mode 1 and is flagged for it, so its 40 percent gives 102 in place of
  // the board's 153.
  const struct {
    uint32_t mode;
    std::optional<uint8_t> percent;
    uint32_t minimum;
  } cases[] = {
      {kCalibratedMode0, 30, 77},
      {kCalibratedMode1, 30, 51},  // the fan runs in mode 0
      {kCalibratedMode0, std::nullopt, 51},
      {0, 30, 51},
  };
  Boot([&] {
    PublishSetup();
    settings.cpu.control = kFanControlMode0;
    settings.chassis.control = kFanControlMode1;
    for (const auto& c : cases) {
      host::StoreValue(kFanCalibrationFlagName, kFanVariableGuid, FanCalibrationFlagVariable{c.mode, kCalibratedMode1});
      // One percentage per fan, the CPU fan's first.
      host::StoreVariable(kFanCalibrationDataName, kFanCalibrationDataGuid,
                          c.percent ? host::Bytes{*c.percent, 40} : host::Bytes{});
      InitFanCurveTables();
      EXPECT_EQ(WorkingFanCurves().cpu.minimumDuty, c.minimum);
      // The manual curve starts at the minimum duty, so it has to follow the calibration.
      EXPECT_EQ(WorkingFanCurves().cpu.manual.duties[0], c.minimum);
      EXPECT_EQ(WorkingFanCurves().chassis.minimumDuty, c.percent ? 102u : 153u);
      // Comes last because it switches the CPU fan to mode 1; InitFanCurveTables goes back to mode
      // 0 for the next row.
      EXPECT_EQ(Preset(FanId::Cpu, 1).minimumDuty, 153u);
    }
  });
}

TEST_F(FanCurves, TheUsersCurveIsClampedToRisingPointsUnder75Degrees) {
  // The last point is held to 75 at most and limits those before it: in the third row it is 70, so
  // they may reach 60, 65 and 70. From below, the first point becomes the base, the second may
  // equal it, and the next two must each rise by 5: with a base of 40, three points at 10 become
  // 40, 45 and 50.
  const struct {
    std::array<uint32_t, 5> temperatures;
    uint8_t base;
    std::array<uint32_t, 5> clamped;
  } cases[] = {
      {{9, 0, 2, 90, 75}, 0, {0, 0, 5, 75, 75}},
      {{0, 10, 10, 10, 100}, 40, {40, 40, 45, 50, 75}},
      {{0, 60, 70, 80, 70}, 0, {0, 60, 65, 70, 70}},
  };
  for (const auto& c : cases) {
    // The duties all differ, so the comparison also shows that clamping neither changes nor
    // reorders them.
    FanCurve curve{c.temperatures, {1, 2, 3, 4, 5}};
    ClampFanCurve(curve, c.base);
    EXPECT_EQ(curve, Curve(c.clamped, {1, 2, 3, 4, 5}));
  }
}

TEST_F(FanCurves, MissingOrShortVariablesLeaveTablesSettingsAndChipAlone) {
  // A variable that is one byte short is treated like a missing one.
  const struct {
    const char* name;
    bool setup;
    size_t settingsSize, configSize;
  } cases[] = {
      {"no setup protocol", false, sizeof(FanSettingsVariable), sizeof(FanConfigVariable)},
      {"short settings", true, sizeof(FanSettingsVariable) - 1, sizeof(FanConfigVariable)},
      {"no settings", true, 0, sizeof(FanConfigVariable)},
      {"short board curves", true, sizeof(FanSettingsVariable), sizeof(FanConfigVariable) - 1},
  };
  for (const auto& c : cases) {
    Boot([&] {
      if (c.setup) PublishSetup();
      variables.settingsSize = c.settingsSize;
      variables.configSize = c.configSize;
      const FanCurveTable before = Preset(FanId::Cpu, 0);
      InitFanCurveTables();
      EXPECT_TRUE(Same(Preset(FanId::Cpu, 0), before)) << c.name;
      EXPECT_EQ(LocateProtocol<FanCurveTableProtocol>(), nullptr) << c.name;
      // The row with short board curves has complete settings, so only the other rows can expect
      // ApplyFanSettings to do nothing.
      if (c.configSize == sizeof(FanConfigVariable)) {
        const FanCurve curve{};
        ApplyFanSettings(FanId::Chassis, FanProfile::Manual, &curve, 1, 1);
        ApplyFanSettings(FanId::Cpu, FanProfile::FullSpeed, nullptr, 0, 0);
        EXPECT_EQ(chip.TakeLog(), "") << c.name;
        EXPECT_TRUE(SameBytes(BytesOf(settings), BytesOf(kUserSettings))) << c.name;
      }
    });
  }
}

TEST_F(FanCurves, WithoutTheControllersDriverTheChoiceIsStillKept) {
  Boot([&] {
    PublishSetup();
    InitFanCurveTables();
    // The fake object outlives its protocol's removal, so a write that still reached it would show
    // in the log.
    EXPECT_EQ(UninstallProtocol(HandleList(&FanChipProtocol::kGuid)[0], &chip.protocol), EFI_SUCCESS);
    ApplyFanSettings(FanId::Chassis, FanProfile::Standard, nullptr, 1, 0);
    EXPECT_EQ(chip.TakeLog(), "");
    EXPECT_EQ(settings.chassis.control, kFanControlMode1);
    EXPECT_EQ(settings.chassis.profile, 0);
    EXPECT_EQ(WorkingFanCurves().chassis.profile, FanProfile::Standard);
  });
}

TEST_F(FanCurves, FullSpeedKeepsTheProfileByteAndRunsTheFanFlatOut) {
  Boot([&] {
    PublishSetup();
    InitFanCurveTables();
    settings.cpu.profile = 2;
    ApplyFanSettings(FanId::Cpu, FanProfile::FullSpeed, nullptr, 0, 0);
    EXPECT_EQ(chip.TakeLog(), "w0:60=80 w0:63=ff w2:11=00 w2:15=00 w2:19=00");
    // Full speed is stored in the control byte alone, which leaves the profile byte free to
    // remember the earlier choice.
    EXPECT_EQ(settings.cpu.control, kFanControlFullSpeed);
    EXPECT_EQ(settings.cpu.profile, 2);
    EXPECT_EQ(WorkingFanCurves().cpu.profile, FanProfile::FullSpeed);

    ApplyFanSettings(FanId::Chassis, FanProfile::FullSpeed, nullptr, 1, 0);
    EXPECT_EQ(chip.TakeLog(), "w0:68=80 w0:6b=ff w2:21=00 w2:25=00 w2:29=00");
    EXPECT_EQ(settings.chassis.control, kFanControlFullSpeed);
    EXPECT_EQ(settings.chassis.profile, 2);
  });
}

TEST_F(FanCurves, TheUsersCurveIsStoredInPercentAndProgrammedWithItsStop) {
  Boot([&] {
    PublishSetup();
    settings.chassis.control = kFanControlMode1;
    InitFanCurveTables();
    // Several points break the limits: duty 100 is under mode 1's minimum of 153, 80 degrees is
    // over 75, and duty 120 falls below the 170 before it.
    const FanCurve curve = Curve({0, 35, 50, 80, 75}, {153, 100, 170, 120, 255});
    ApplyFanSettings(FanId::Chassis, FanProfile::Manual, &curve, 1, 1);

    // The chip gets the curve's own numbers, 35 and 80 degrees as 0x23 and 0x50 and duty 100 as
    // 0x64; the limits apply to the stored settings. The first slope is 70 over 15, or 0x25. The
    // last write puts the low temperature, 35, into 0x68, because the fan may stop in mode 1.
    EXPECT_EQ(chip.TakeLog(),
              "w2:21=00 w0:69=23 w0:6a=50 w0:6b=64 r0:6c w0:6c=25 w2:20=32 w2:23=00 w2:21=da w2:25=00 w2:29=00 "
              "r0:16 w0:16=80 r0:0a w0:0a=80 r0:0a w0:0a=00 w0:68=23");
    const FanUserSettings& user = settings.chassis;
    EXPECT_EQ(user.control, kFanControlMode1);
    EXPECT_EQ(user.profile, 3);
    EXPECT_EQ(user.fanOff, 1);
    EXPECT_EQ(user.lowTemperature[1], 35);
    EXPECT_EQ(user.middleTemperature[1], 50);
    EXPECT_EQ(user.highTemperature, 75);
    EXPECT_EQ(user.lowDuty[1], 60);  // the minimum duty of 153, as the curve's 100 is below it
    // 170 of 255 is 66.7 percent.
    EXPECT_EQ(user.middleDuty[1], 67);
    EXPECT_EQ(user.highDuty, 100);  // below the minimum
    // Only the entry of the applied mode is written, so mode 0 keeps its own low point.
    EXPECT_EQ(user.lowTemperature[0], kUserSettings.chassis.lowTemperature[0]);
    // The working table takes the curve as given, with 80 degrees where the settings hold 75.
    EXPECT_EQ(WorkingFanCurves().chassis.manual, curve);
    EXPECT_EQ(WorkingFanCurves().chassis.fanOff, 1);
    EXPECT_EQ(WorkingFanCurves().chassis.profile, FanProfile::Manual);

    // In mode 0 the chassis fan cannot stop, whatever the flag says.
    ApplyFanSettings(FanId::Chassis, FanProfile::Manual, &curve, 0, 1);
    // The stop register gets 0x80 in place of the low temperature.
    EXPECT_THAT(chip.TakeLog(), testing::EndsWith("w0:68=80"));
    EXPECT_EQ(settings.chassis.control, kFanControlMode0);
    // 60 percent is the minimum of 153 from mode 1's table, which is still in force because
    // ApplyFanSettings does not swap tables. Mode 0's own minimum of 51 would have let the curve's
    // 100 through as 39 percent.
    EXPECT_EQ(settings.chassis.lowDuty[0], 60);
    EXPECT_EQ(Preset(FanId::Chassis, 1).manual, curve) << "the table of mode 1 keeps it";
  });
}

TEST_F(FanCurves, EachProfileProgramsItsCurveInItsTablesForm) {
  // Passed in each row, though only the manual profile takes its points from it.
  const FanCurve manual = Curve({0, 35, 50, 70, 75}, {60, 90, 150, 200, 255});
  // The expected numbers come from tables built without a sensor offset: CPU silent in mode 1 is
  // 32 + 3 = 35, and chassis turbo in mode 1 is 36 - 5 = 31. The row with mode 2 draws on mode 0's
  // table, 30 - 10 = 20 and 50 - 10 = 40, and expects the form with three temperatures.
  const struct {
    const char* name;
    FanId fan;
    FanProfile profile;
    uint32_t mode;
    uint8_t fanOff;
    std::function<void()> expected;
  } cases[] = {
      {"CPU standard", FanId::Cpu, FanProfile::Standard, 0, 0, [] { WriteFanChipCurveShort(1, 20, 30, 51); }},
      {"CPU silent, mode 1", FanId::Cpu, FanProfile::Silent, 1, 0, [] { WriteFanChipCurveShort(1, 20, 35, 153); }},
      {"CPU turbo, mode 2", FanId::Cpu, FanProfile::Turbo, 2, 0, [] { WriteFanChipCurve(1, 20, 20, 40, 51, 51); }},
      {"CPU manual", FanId::Cpu, FanProfile::Manual, 0, 1,
       [] {
         WriteFanChipSlopeCurve(1, 200, 70, 150, 50, 90, 35);
         WriteFanStopRegister(1, 0x80);
       }},
      {"chassis standard", FanId::Chassis, FanProfile::Standard, 0, 0,
       [] { WriteFanChipCurve(2, 25, 35, 55, 51, 60); }},
      {"chassis turbo, mode 1", FanId::Chassis, FanProfile::Turbo, 1, 0,
       [] { WriteFanChipCurveShort(2, 25, 31, 153); }},
      {"chassis manual, mode 1, stopping", FanId::Chassis, FanProfile::Manual, 1, 1,
       [] {
         WriteFanChipSlopeCurve(2, 200, 70, 150, 50, 90, 35);
         WriteFanStopRegister(2, 35);
       }},
      {"chassis full speed", FanId::Chassis, FanProfile::FullSpeed, 0, 0, [] { WriteFanChipFixedDuty(2); }},
      {"chassis, no such profile", FanId::Chassis, FanProfile{7}, 0, 0, [] {}},
  };
  for (const auto& c : cases) {
    Boot([&] {
      PublishSetup();
      InitFanCurveTables();
      ApplyFanSettings(c.fan, c.profile, &manual, c.mode, c.fanOff);
      // Taken before the expected writer runs on the same chip. That second run reads registers as
      // the first one left them, and the logs can still match because repeating these updates
      // gives the same values.
      const std::string programmed = chip.TakeLog();
      c.expected();
      EXPECT_EQ(programmed, chip.TakeLog()) << c.name;
    });
  }
}

TEST_F(FanCurves, ModeSwitchesSwapTheWorkingTableAndTheChassisOutput) {
  auto& physical = host::Hardware().physical;
  // Joins four bytes into a word, lowest address first, because the fake memory is kept by the
  // byte.
  const auto word = [&](EFI_PHYSICAL_ADDRESS address) {
    return physical[address] | physical[address + 1] << 8 | physical[address + 2] << 16 | physical[address + 3] << 24;
  };
  physical[0xFEC30000] = 0x11;
  // Fills the top byte, so that an update that lost the upper bits would show.
  physical[0xFEC30003] = 0xA0;
  physical[0xFEC30008] = 0x0F;
  Boot([&] {
    PublishSetup();
    InitFanCurveTables();
    SetFanControlMode(FanId::Chassis, 1);
    // Mode 1 sets bit 3 in the first word, 0x11 to 0x19, and clears bit 3 in the other, 0x0F to
    // 0x07.
    EXPECT_EQ(word(0xFEC30000), 0xA0000019u);
    EXPECT_EQ(word(0xFEC30008), 0x07u);
    EXPECT_EQ(WorkingFanCurves().chassis.curveForm, 1u);  // the preset of mode 1
    SetFanControlMode(FanId::Chassis, 0);
    // The way back clears bit 3 of the first word again, while the second keeps its 0x07.
    EXPECT_EQ(word(0xFEC30000), 0xA0000011u);
    EXPECT_EQ(word(0xFEC30008), 0x07u);
    EXPECT_EQ(WorkingFanCurves().chassis.curveForm, 0u);

    SetFanControlMode(FanId::Cpu, 1);
    EXPECT_EQ(WorkingFanCurves().cpu.minimumDuty, 153u);
    // A mode that is neither 0 nor 1 falls back to mode 0.
    SetFanControlMode(FanId::Cpu, 5);
    EXPECT_EQ(WorkingFanCurves().cpu.minimumDuty, 51u);  // mode 0's
    const FanCurveTableProtocol before = WorkingFanCurves();
    // A number that names no fan has to leave both working tables alone.
    SetFanControlMode(FanId{16}, 1);
    EXPECT_TRUE(SameBytes(BytesOf(WorkingFanCurves()), BytesOf(before)));
  });
}

}  // namespace
