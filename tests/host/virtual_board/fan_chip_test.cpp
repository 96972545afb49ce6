#include "virtual-board/fan_chip/fan_chip.h"

#include "board/fan/fan_chip.h"
#include "board/fan/fan_curves.h"
#include "board/fan/fan_settings.h"
#include "platform/partners/fan_chip.h"
#include "platform/partners/sensors.h"
#include "platform/protocol.h"
#include "tests/host/board/fan/fake_fan_variables.h"
#include "tests/host/support/firmware_fixture.h"
#include "virtual-board/stand_ins.h"

namespace {

using namespace std::chrono_literals;

class BoardFanChip : public FirmwareTest {
 protected:
  BoardFanChip() {
    EXPECT_EQ(vboard::InstallFanChip(), EFI_SUCCESS);
    chip = LocateProtocol<FanChipProtocol>();
    UseFanChip(chip);
  }
  ~BoardFanChip() override { UseFanChip(nullptr); }

  uint8_t Read(uint8_t bank, uint8_t index) {
    uint8_t value = 0;
    EXPECT_EQ(chip->ReadRegister(bank, index, &value), EFI_SUCCESS);
    return value;
  }

  FanChipProtocol* chip = nullptr;
};

TEST_F(BoardFanChip, TheFullSpeedProfileSpeedsTheFanUp) {
  Boot([&] {
    ASSERT_NE(chip, nullptr);
    FakeFanVariables variables;
    variables.Publish();
    const uint32_t before = vboard::FanSpeed(1);
    EXPECT_GT(before, 0u);
    EXPECT_LT(before, 2400u);
    ApplyFanSettings(FanId::Cpu, FanProfile::FullSpeed, nullptr, 0, 0);
    EXPECT_EQ(Read(0, 0x60), 0x80);
    EXPECT_EQ(Read(0, 0x63), 0xFF);
    EXPECT_EQ(Read(0, 0x30) << 8 | Read(0, 0x31), 2400);

    uint8_t ignored;
    EXPECT_EQ(chip->ReadRegister(4, 0x60, &ignored), EFI_INVALID_PARAMETER);
    EXPECT_EQ(chip->WriteRegister(4, 0x60, 0), EFI_INVALID_PARAMETER);
  });
}

TEST_F(BoardFanChip, FansFollowTheCurveAsTheTemperatureDrifts) {
  Boot([&] {
    // 100 at 40 degrees, then 15.5 a degree.
    WriteFanChipCurveShort(1, 40, 50, 100);
    std::map<uint8_t, uint8_t> duties;
    for (int sample = 0; sample < 20; ++sample) {
      host::Advance(1s);
      const uint8_t temperature = vboard::FanTemperature(1);
      const uint8_t duty = vboard::FanDuty(1);
      EXPECT_EQ(duty, temperature <= 40 ? 100 : std::min(255, 100 + 124 * (temperature - 40) / 8)) << int{temperature};
      EXPECT_EQ(Read(0, 0x20), vboard::FanTemperature(1));
      duties[temperature] = duty;
    }
    ASSERT_GE(duties.size(), 5u) << "the temperature hardly moved";
    EXPECT_LT(duties.begin()->second, duties.rbegin()->second);

    // With a stop temperature above it all, the fan stands.
    WriteFanStopRegister(1, 60);
    EXPECT_EQ(vboard::FanSpeed(1), 0u);
    EXPECT_EQ(Read(0, 0x30) << 8 | Read(0, 0x31), 0);
  });
}

TEST_F(BoardFanChip, TheHardwareMonitorReadsTheFansAndGivesThemTheirTemperatures) {
  Boot([&] {
    ASSERT_EQ(vboard::InstallSensors(), EFI_SUCCESS);
    const auto* sensors = LocateProtocol<SensorProtocol>();
    // 77 up to 40 degrees, then 47 eighths a degree.
    vboard::PinSensorReading(uint32_t(SensorCode::CpuTemperature), 485);
    EXPECT_EQ(vboard::FanTemperature(1), 48);
    EXPECT_EQ(vboard::FanDuty(1), 77 + 47 * 8 / 8);
    EXPECT_EQ(sensors->ReadFanSpeed(SensorCode::CpuFan), int32_t(2400 * 124 / 255));
    vboard::PinSensorReading(uint32_t(SensorCode::BoardTemperature), 300);
    EXPECT_EQ(vboard::FanTemperature(2), 30);
    EXPECT_EQ(sensors->ReadFanSpeed(SensorCode::ChassisFan), int32_t(1800 * 90 / 255));

    WriteFanChipFixedDuty(1);
    EXPECT_EQ(sensors->ReadFanSpeed(SensorCode::CpuFan), 2400);
    vboard::PinSensorReading(uint32_t(SensorCode::CpuFan), 5);
    EXPECT_EQ(sensors->ReadFanSpeed(SensorCode::CpuFan), 5);
  });
}

TEST_F(BoardFanChip, CalibrationFindsEachFansSlowestDutyOnce) {
  Boot([&] {
    uint8_t before[16];
    for (uint8_t i = 0; i < 16; ++i) before[i] = Read(0, 0x60 + i);
    ASSERT_EQ(vboard::CalibrateFans(), EFI_SUCCESS);
    EXPECT_EQ(host::StoredVariable(kFanCalibrationDataName, kFanCalibrationDataGuid), (host::Bytes{22, 30}));
    const auto modes = host::StoredValue<FanCalibrationFlagVariable>(kFanCalibrationFlagName, kFanVariableGuid);
    ASSERT_TRUE(modes);
    EXPECT_EQ(modes->cpu, kCalibratedMode0);
    EXPECT_EQ(modes->chassis, kCalibratedMode0);
    EXPECT_EQ(host::StoredVariable(kMonitorFeaturesName, kFanVariableGuid), host::Bytes(7));
    for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(Read(0, 0x60 + i), before[i]) << "register " << 0x60 + i;

    // Setup takes the measurement as the fans' minimum duty.
    FakeFanVariables variables;
    variables.settings.cpu.control = variables.settings.chassis.control = kFanControlByFeatures;
    variables.Publish();
    InitFanCurveTables();
    EXPECT_EQ(WorkingFanCurves().cpu.minimumDuty, 56u);
    EXPECT_EQ(WorkingFanCurves().chassis.minimumDuty, 77u);

    host::StoreVariable(kFanCalibrationDataName, kFanCalibrationDataGuid, {5, 5});
    ASSERT_EQ(vboard::CalibrateFans(), EFI_SUCCESS);
    EXPECT_EQ(host::StoredVariable(kFanCalibrationDataName, kFanCalibrationDataGuid), (host::Bytes{5, 5}));
  });
}

TEST_F(BoardFanChip, ACalibrationBelongsToTheModeTheFanRunsIn) {
  host::StoreValue(kMonitorFeaturesName, kFanVariableGuid, MonitorFeaturesVariable{.chassisMode1 = 1});
  ASSERT_EQ(vboard::CalibrateFans(), EFI_SUCCESS);
  const auto modes = host::StoredValue<FanCalibrationFlagVariable>(kFanCalibrationFlagName, kFanVariableGuid);
  ASSERT_TRUE(modes);
  EXPECT_EQ(modes->cpu, kCalibratedMode0);
  EXPECT_EQ(modes->chassis, kCalibratedMode1);
}

}  // namespace
