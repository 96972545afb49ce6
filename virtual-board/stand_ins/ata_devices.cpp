// The storage driver's list of ATA devices: one drive with security set up and unlocked when the switch asks for it,
// and one without. Commands are only logged.
#include "platform/partners/ata_devices.h"

#include "platform/bytes.h"
#include "platform/protocol.h"
#include "virtual-board/log/log.h"
#include "virtual-board/stand_ins.h"
#include "virtual-board/switches.h"

namespace vboard {
namespace {

constexpr uint16_t kSataGen3 = 0x010E;

AtaDeviceRecord gDrives[2];

void SetWord(AtaDeviceRecord& drive, size_t word, uint16_t value) {
  WriteAt(MutableBytes(drive.identify), word * 2, value);
}

EFIAPI EFI_STATUS RunNonDataCommand(AtaDeviceRecord* device, const AtaCommandBlock* command) {
  Log(u"ata: drive %d command 0x%x feature 0x%x count %d", device - gDrives, command->command, command->features,
      command->sectorCount);
  return EFI_SUCCESS;
}

AtaDeviceListProtocol gAta{};

}  // namespace

[[nodiscard]] EFI_STATUS InstallAtaDeviceList() {
  for (AtaDeviceRecord& drive : gDrives) {
    SetWord(drive, kSataCapabilitiesWord, kSataGen3);
    SetWord(drive, kSataFeaturesWord, kSettingsPreservationSupported);
    SetWord(drive, kSecurityStatusWord, kSecuritySupported);
  }
  if (IsSwitchedOn("secured-drive")) SetWord(gDrives[1], kSecurityStatusWord, kSecuritySupported | kSecurityEnabled);
  gDrives[0].next = &gDrives[1];
  gAta.devices = gDrives;
  gAta.RunNonDataCommand = RunNonDataCommand;
  return InstallProtocol(&gAta);
}

}  // namespace vboard
