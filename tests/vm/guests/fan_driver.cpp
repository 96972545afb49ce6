// Puts a copy of the setup driver's fan code to work on the board's fan controller, and says what the controller
// made of it. Setup lends out its fan variables only while it runs, so here they come from the variable store.
#include <string_view>

#include "board/fan/fan_curves.h"
#include "board/fan/fan_settings.h"
#include "lib/variables.h"
#include "platform/hardware.h"
#include "platform/partners/fan_chip.h"
#include "platform/partners/vendor_setup.h"
#include "platform/protocol.h"
#include "tests/vm/guest.h"

namespace {

constexpr EFI_PHYSICAL_ADDRESS kChassisOutputMode = 0xFEC30000;

// Read once and kept for the whole boot, as setup's own copies are.
struct LentVariable {
  uint8_t* data;
  UINTN size;
};
constinit LentVariable gSettings{};
constinit LentVariable gConfig{};

LentVariable Lend(const CHAR16* name) {
  VariableData read = ReadVariableAlloc(name, kFanVariableGuid);
  return {read.buffer.release(), read.size};
}

EFI_STATUS EFIAPI GetVariableByName(const CHAR16* name, const EFI_GUID* guid, void** buffer, uint64_t* size) {
  const std::u16string_view wanted = name;
  const LentVariable* data = wanted == kFanSettingsName ? &gSettings : wanted == kFanConfigName ? &gConfig : nullptr;
  if (!data || *guid != kFanVariableGuid) return EFI_NOT_FOUND;
  *buffer = data->data;
  *size = data->size;
  return EFI_SUCCESS;
}

VendorSetupProtocol gSetup = {.GetVariableByName = GetVariableByName};

uint8_t Read(const FanChipProtocol& chip, uint8_t bank, uint8_t index) {
  uint8_t value = 0;
  IgnoreStatus(chip.ReadRegister(bank, index, &value), "the test judges what follows, not this status");
  return value;
}

// The same registers, through the controller's index and data ports.
constexpr uint16_t kIndexPort = 0x295, kDataPort = 0x296;
constexpr uint8_t kBankSelect = 0x4E;

uint8_t ReadThroughPorts(uint8_t bank, uint8_t index) {
  WritePort(kIndexPort, kBankSelect);
  WritePort(kDataPort, bank);
  WritePort(kIndexPort, index);
  return ReadPort(kDataPort);
}

void WriteThroughPorts(uint8_t bank, uint8_t index, uint8_t value) {
  WritePort(kIndexPort, kBankSelect);
  WritePort(kDataPort, bank);
  WritePort(kIndexPort, index);
  WritePort(kDataPort, value);
}

uint32_t CpuFanSpeed(const FanChipProtocol& chip) { return Read(chip, 0, 0x30) << 8 | Read(chip, 0, 0x31); }

}  // namespace

EFI_STATUS GuestMain() {
  gSettings = Lend(kFanSettingsName);
  gConfig = Lend(kFanConfigName);
  const auto* chip = LocateProtocol<FanChipProtocol>();
  if (!gSettings.data || !gConfig.data || !chip) {
    Log(u"fan: missing settings %d, board curves %d, controller %d", !gSettings.data, !gConfig.data, !chip);
    return EFI_NOT_FOUND;
  }
  EFI_HANDLE handle = nullptr;
  IgnoreStatus(InstallProtocol(handle, &gSetup), "the test judges what follows, not this status");

  InitFanCurveTables();
  if (const auto* curves = LocateProtocol<FanCurveTableProtocol>()) {
    Log(u"fan: minimum duties %d and %d", curves->cpu.minimumDuty, curves->chassis.minimumDuty);
  }
  Log(u"fan: CPU fan at %d RPM", CpuFanSpeed(*chip));
  ApplyFanSettings(FanId::Cpu, FanProfile::FullSpeed, nullptr, 0, 0);
  Log(u"fan: full speed wrote %02x and %02x", Read(*chip, 0, 0x60), Read(*chip, 0, 0x63));
  Log(u"fan: CPU fan at %d RPM", CpuFanSpeed(*chip));
  WriteThroughPorts(2, 0x30, 0x5A);
  Log(u"fan: through the ports %02x and %02x", ReadThroughPorts(0, 0x63), Read(*chip, 2, 0x30));
  SetFanControlMode(FanId::Chassis, 1);
  Log(u"fan: chassis output %08x", ReadPhysical<uint32_t>(kChassisOutputMode));

  IgnoreStatus(UninstallProtocol(handle, &gSetup), "the test judges what follows, not this status");
  Log(u"fan: done");
  return EFI_SUCCESS;
}
