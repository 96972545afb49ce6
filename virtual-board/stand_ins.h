// What a motherboard's other drivers would supply. Host tests can start any of these alone.
#pragma once

#include "platform/efi/base.h"

namespace vboard {

// Starts those of the table in stand_ins.cpp. By then devices are connected, the console is up and the files of the
// board's volume can be read; the setup driver has not started.
void StartStandIns();

// The languages, the time-out and the engine's settings, where they are not stored yet.
[[nodiscard]] EFI_STATUS CreateFactoryVariables();
// The image protocol. One set can be open at a time; opening it again nests.
[[nodiscard]] EFI_STATUS InstallImageStore();
// A US keyboard and a number pad, whose keys arrive at the board's console. It does nothing until it is started.
[[nodiscard]] EFI_STATUS InstallOnScreenKeyboard();
// A BBS table of the machine's drives. Booting from it only logs the priorities.
[[nodiscard]] EFI_STATUS InstallLegacyBios();
// The hardware monitor and the voltage regulators, whose readings drift.
[[nodiscard]] EFI_STATUS InstallSensors();
// The processor, memory and chipset drivers' reports.
[[nodiscard]] EFI_STATUS InstallBoardFacts();
// The firmware's model, version and date, from the facts file of the running volume.
[[nodiscard]] EFI_STATUS InstallFirmwareVersion();
// The processor's signature and configuration window, with the memory controller in it, behind the hardware layer.
[[nodiscard]] EFI_STATUS InstallProcessor();
// Holds a reading still, in its sensor's units; a rail is named by its protocol.
void PinSensorReading(uint32_t code, int32_t reading);
void PinRailReading(const EFI_GUID& rail, int32_t millivolts);
// Asks for the boot flow that the switch names. A fast boot gets its protocol too.
[[nodiscard]] EFI_STATUS RequestBootFlow();

// SHA-256, for the digests of secure boot's certificates.
[[nodiscard]] EFI_STATUS InstallHashService();
// The upper CMOS bank and the MSRs of the legacy BIOS area.
[[nodiscard]] EFI_STATUS InstallBoardHardware();
// The drivers told of POST key polls, setup entry and boot image starts; each logs its calls.
[[nodiscard]] EFI_STATUS InstallBootPartners();
// Copies of firmware tables below 1 MiB.
[[nodiscard]] EFI_STATUS InstallLegacyCopier();
// The TPM driver's record and its active banks.
[[nodiscard]] EFI_STATUS InstallTpmRecord();
// The storage driver's ATA devices. Commands are logged.
[[nodiscard]] EFI_STATUS InstallAtaDeviceList();
// Writes the time of each step that the setup driver marks on its timeline.
[[nodiscard]] EFI_STATUS InstallTimeline();
// A drive with ATA security on port 2, locked by the switch's passwords.
[[nodiscard]] EFI_STATUS InstallLockedDrive();
// A driver that reports health: one healthy controller, and one that needs a repair.
[[nodiscard]] EFI_STATUS InstallAilingDriver();
// A reset that another driver leaves to the next logo screen.
[[nodiscard]] EFI_STATUS RequestPendingReset();
// The boot that an update tool asks for, with the capsule of the switch "update-capsule" if it is set.
[[nodiscard]] EFI_STATUS FakeFlashUpdateBoot();
// Logs when POST announces console input.
[[nodiscard]] EFI_STATUS ListenForConsoleIn();
// Logs the peak of boot-services data in the memory map while setup runs, over its level at setup entry.
[[nodiscard]] EFI_STATUS WatchPool();

}  // namespace vboard
