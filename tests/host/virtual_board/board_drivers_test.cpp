// The board's stand-ins for its sensor, processor and memory drivers, as switches set them up.
#include "platform/partners/memory_modules.h"
#include "platform/partners/processor_name.h"
#include "platform/partners/sensors.h"
#include "platform/protocol.h"
#include "tests/host/support/firmware_test.h"
#include "virtual-board/stand_ins.h"
#include "virtual-board/switches.h"

namespace {

using BoardDrivers = FirmwareTest;

TEST_F(BoardDrivers, SwitchesHoldAReadingOrLeaveADriverOut) {
  Boot([] {
    vboard::SetSwitch("sensor-2353", "-50");
    vboard::SetSwitch("sensor-2357", "0");
    vboard::SetSwitch("no-processor-name");
    ASSERT_EQ(vboard::InstallSensors(), EFI_SUCCESS);
    ASSERT_EQ(vboard::InstallBoardFacts(), EFI_SUCCESS);
    const auto* sensors = LocateProtocol<SensorProtocol>();
    ASSERT_NE(sensors, nullptr);
    const int32_t board = sensors->ReadTemperature(SensorCode::BoardTemperature);
    host::Advance(1s);
    EXPECT_NE(sensors->ReadTemperature(SensorCode::BoardTemperature), board);
    EXPECT_EQ(sensors->ReadTemperature(SensorCode::CpuTemperature), -50);
    EXPECT_EQ(sensors->ReadFanSpeed(SensorCode::CpuFan), 0);
    EXPECT_EQ(sensors->ReadFanSpeed(SensorCode(1234)), 0);
    EXPECT_EQ(LocateProtocol<ProcessorNameProtocol>(), nullptr);
    EXPECT_NE(LocateProtocol<MemoryModuleProtocol>(), nullptr);
  });
}

}  // namespace
