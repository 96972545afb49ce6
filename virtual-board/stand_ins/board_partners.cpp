// The board drivers that setup tells of key polls, setup entry and boot image starts. Each logs what it hears.
#include <utility>

#include "lib/text.h"
#include "platform/partners/boot_partners.h"
#include "platform/protocol.h"
#include "virtual-board/log/log.h"
#include "virtual-board/stand_ins.h"
#include "virtual-board/switches.h"

namespace vboard {
namespace {

EFIAPI void KeysPolled(PostKeyPollPartner*, BOOLEAN inSetup) {
  // Once is enough for the log: the poll runs many times a second.
  static bool logged = false;
  if (!std::exchange(logged, true)) Log(u"partner: POST keys polled, in setup %d", inSetup);
}

EFIAPI void SetupEntered() { Log(u"partner: setup entered"); }

// The directory, under EFI on the fixed disks, that the switch names.
EFIAPI BOOLEAN WantsVendorBootManager() { return SwitchValue("vendor-boot-manager").has_value(); }

EFIAPI void GetVendorBootManager(VendorBootManagerRecord* record) {
  const std::optional<std::string_view> directory = SwitchValue("vendor-boot-manager");
  if (!directory) return;
  record->mode = kVendorBootManagerInUse;
  const size_t length = std::min(directory->size(), std::size(record->directory) - 1);
  std::copy_n(directory->begin(), length, record->directory);
  Log(u"partner: vendor boot manager asked for");
}

EFIAPI void ImageStarting() { Log(u"partner: boot image starting"); }
EFIAPI void ImageReturned() { Log(u"partner: boot image returned"); }

PostKeyPollPartner gKeys{nullptr, KeysPolled};
VendorBootManagerPartner gManager{nullptr, SetupEntered, WantsVendorBootManager, GetVendorBootManager};
BootPartner gBoot{ImageStarting, ImageReturned};

}  // namespace

[[nodiscard]] EFI_STATUS InstallBootPartners() {
  EFI_STATUS status = InstallProtocol(&gKeys);
  if (!EFI_ERROR(status)) status = InstallProtocol(&gManager);
  if (!EFI_ERROR(status)) status = InstallProtocol(&gBoot);
  return status;
}

}  // namespace vboard
