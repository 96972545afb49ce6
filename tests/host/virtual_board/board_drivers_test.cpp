// The board's stand-ins for its sensor, processor and memory drivers, as switches set them up.
#include <string.h>

#include "lib/services.h"
#include "platform/partners/memory_modules.h"
#include "platform/partners/processor_name.h"
#include "platform/partners/sensors.h"
#include "platform/protocol.h"
#include "tests/host/support/fake_checker.h"
#include "tests/host/support/firmware_fixture.h"
#include "update/image/capsule_update.h"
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

// The blocks that the early phase left, and the capsule that the switch brings after them.
TEST_F(BoardDrivers, AFlashUpdateBootHandsOverTheCapsuleOfItsSwitch) {
  Boot([] {
    ASSERT_EQ(vboard::FakeFlashUpdateBoot(), EFI_SUCCESS);  // no list before it, and no capsule
    EXPECT_EQ(CurrentBootMode(), BOOT_ON_FLASH_UPDATE);
    const void* base = nullptr;
    uint64_t size = 0;
    EXPECT_FALSE(FindUpdateCapsuleHob(&base, &size));

    const host::Bytes capsule = host::Capsule({1, 2, 3});
    const std::string_view value(reinterpret_cast<const char*>(capsule.data()), capsule.size());
    vboard::SetSwitch("update-capsule", value);
    EFI_HOB_HANDOFF_INFO_TABLE before;
    memcpy(&before, FindConfigurationTable(kHobListGuid), sizeof(before));
    ASSERT_EQ(vboard::FakeFlashUpdateBoot(), EFI_SUCCESS);
    const auto* list = static_cast<const EFI_HOB_HANDOFF_INFO_TABLE*>(FindConfigurationTable(kHobListGuid));
    EXPECT_EQ(memcmp(&before, list, offsetof(EFI_HOB_HANDOFF_INFO_TABLE, EfiEndOfHobList)), 0);  // the blocks stay
    ASSERT_TRUE(FindUpdateCapsuleHob(&base, &size));
    EXPECT_EQ(base, value.data());
    EXPECT_EQ(size, capsule.size());
    const auto* end = reinterpret_cast<const EFI_HOB_GENERIC_HEADER*>(list->EfiEndOfHobList);
    EXPECT_EQ(end->HobType, EFI_HOB_TYPE_END_OF_HOB_LIST);
  });
}

}  // namespace
