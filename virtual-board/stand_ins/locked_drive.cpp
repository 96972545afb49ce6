// A drive on port 2 with ATA security, locked by a user and a master password that the switch gives as USER:MASTER.
// Its state lasts until the machine is switched off, as a drive's would until its power goes.
#include <algorithm>
#include <array>
#include <string_view>

#include "engine/passwords/hdd_security.h"
#include "platform/efi/device_path.h"
#include "platform/efi/disk_info.h"
#include "platform/protocol.h"
#include "virtual-board/log/log.h"
#include "virtual-board/stand_ins.h"
#include "virtual-board/switches.h"

namespace vboard {
namespace {

constexpr uint32_t kPort = 2;
constexpr size_t kMostAttempts = 5;
constexpr char kModel[] = "KOVA VIRTUAL SECURE DISK";

using Password = std::array<uint8_t, HddSecurityProtocol::kPasswordSize>;

// There is no flag for a password being set: a user password whose first byte is zero counts as
// none. Nothing here sets the lock again, clears the freeze or resets the count of wrong attempts,
// so each lasts as long as the firmware runs.
struct Drive {
  Password user{}, master{};
  bool locked = true, frozen = false;
  size_t wrong = 0;
} gDrive;

#pragma pack(push, 1)
// Packed, because whoever walks a device path finds the next node by the length of the last: the
// end node has to start right at byte 6.
struct DrivePath {
  PCI_DEVICE_PATH pci{{HARDWARE_DEVICE_PATH, HW_PCI_DP, sizeof(PCI_DEVICE_PATH)}, 2, 0x1F};
  EFI_DEVICE_PATH_PROTOCOL end{END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, sizeof(EFI_DEVICE_PATH_PROTOCOL)};
} gPath;
#pragma pack(pop)

// Cut to one byte less than the field, and padded with zeros.
Password FromText(std::string_view text) {
  Password password{};
  for (size_t i = 0; i < text.size() && i + 1 < password.size(); ++i) password[i] = static_cast<uint8_t>(text[i]);
  return password;
}

// Compares the whole field, padding included, so the caller has to pass all kPasswordSize bytes
// with zeros after a shorter password.
bool Same(const Password& stored, const uint8_t* given) { return std::equal(stored.begin(), stored.end(), given); }

// Any control value other than kMaster means the user password.
Password& Slot(uint32_t control) { return control == HddSecurityProtocol::kMaster ? gDrive.master : gDrive.user; }

// Worked out afresh from the drive's state at each call. After installation with a user password
// it reads supported, enabled and locked; a master password alone does not make it enabled.
EFIAPI EFI_STATUS ReturnSecurityStatus(HddSecurityProtocol*, uint16_t* status) {
  *status = HddSecurityProtocol::kSupported | (gDrive.user[0] ? HddSecurityProtocol::kEnabled : 0) |
            (gDrive.locked ? HddSecurityProtocol::kLocked : 0) | (gDrive.frozen ? HddSecurityProtocol::kFrozen : 0) |
            (gDrive.wrong >= kMostAttempts ? HddSecurityProtocol::kAttemptsExhausted : 0);
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS SetPassword(HddSecurityProtocol*, uint32_t control, uint8_t* password, uint32_t) {
  if (gDrive.frozen || gDrive.locked) {
    Log(u"locked drive: password change refused");
    return EFI_DEVICE_ERROR;
  }
  // Takes the full field whatever length the caller gives in the last argument, which is ignored.
  std::copy_n(password, HddSecurityProtocol::kPasswordSize, Slot(control).begin());
  Log(u"locked drive: %a password set", control == HddSecurityProtocol::kMaster ? "master" : "user");
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS UnlockPassword(HddSecurityProtocol*, uint32_t control, uint8_t* password) {
  const char* kind = control == HddSecurityProtocol::kMaster ? "master" : "user";
  // After five wrong attempts even the right password is refused, and that refusal is counted too.
  // A successful unlock leaves the count as it is.
  if (gDrive.wrong >= kMostAttempts || !Same(Slot(control), password)) {
    ++gDrive.wrong;
    Log(u"locked drive: wrong %a password", kind);
    return EFI_DEVICE_ERROR;
  }
  gDrive.locked = false;
  Log(u"locked drive: unlocked with the %a password", kind);
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS DisablePassword(HddSecurityProtocol*, uint32_t control, uint8_t* password) {
  // Either password will do, but a refusal here does not add to the wrong attempts.
  if (gDrive.frozen || gDrive.locked || !Same(Slot(control), password)) {
    Log(u"locked drive: password removal refused");
    return EFI_DEVICE_ERROR;
  }
  // Clearing the user password is what turns off the enabled status and the user flag. The master
  // password stays, whichever of the two was given.
  gDrive.user = {};
  Log(u"locked drive: user password removed");
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS FreezeLock(HddSecurityProtocol*) {
  gDrive.frozen = true;
  Log(u"locked drive: frozen");
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS ReturnPasswordFlags(HddSecurityProtocol*, uint32_t* flags) {
  *flags = HddSecurityProtocol::kMasterAllowed | (gDrive.user[0] ? HddSecurityProtocol::kUserPasswordSet : 0);
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS Identify(EFI_DISK_INFO_PROTOCOL*, void* data, uint32_t* size) {
  if (*size < sizeof(AtaIdentifyData)) return EFI_BUFFER_TOO_SMALL;
  AtaIdentifyData identity{};
  for (size_t i = 0; i < AtaIdentifyData::kModelLength; i += 2) {
    // ATA text has the first character of each pair in the high byte, so "KO" becomes 0x4B4F.
    // Beyond the name, whose terminator is left out, the field is filled with spaces.
    const auto at = [](size_t n) { return n < sizeof(kModel) - 1 ? uint8_t(kModel[n]) : uint8_t(' '); };
    identity.words[AtaIdentifyData::kModelWord + i / 2] = uint16_t(at(i) << 8 | at(i + 1));
  }
  std::copy_n(reinterpret_cast<const uint8_t*>(&identity), sizeof(identity), static_cast<uint8_t*>(data));
  *size = sizeof(identity);
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS WhichIde(EFI_DISK_INFO_PROTOCOL*, uint32_t* port, uint32_t* second) {
  *port = kPort;
  *second = 0;
  return EFI_SUCCESS;
}

HddSecurityProtocol gSecurity{ReturnSecurityStatus, SetPassword, UnlockPassword,
                              DisablePassword,      FreezeLock,  nullptr,
                              ReturnPasswordFlags,  &gDrive,     HddSecurityProtocol::kBusAhci};
EFI_DISK_INFO_PROTOCOL gInfo{{}, nullptr, Identify, nullptr, WhichIde};

}  // namespace

[[nodiscard]] EFI_STATUS InstallLockedDrive() {
  const std::string_view passwords = SwitchValue("locked-drive").value_or("");
  // The first colon divides the two, so "a:b:c" gives the user password "a" and the master
  // password "b:c". A missing switch has no colon and ends in the error below.
  const size_t colon = passwords.find(':');
  if (colon == std::string_view::npos) return EFI_INVALID_PARAMETER;
  gDrive.user = FromText(passwords.substr(0, colon));
  gDrive.master = FromText(passwords.substr(colon + 1));
  // The first installation creates the handle and the others add to it, so that path, identity and
  // security are found on one drive. If one fails, those before it stay installed.
  EFI_HANDLE handle = nullptr;
  EFI_STATUS status = InstallProtocol(handle, reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(&gPath));
  if (!EFI_ERROR(status)) status = InstallProtocol(handle, &gInfo);
  if (!EFI_ERROR(status)) status = InstallProtocol(handle, &gSecurity);
  // The ready signal comes last, so a driver notified by it finds the rest in place.
  if (!EFI_ERROR(status))
    status = gBS->InstallProtocolInterface(&handle, &kHddUnlockReadyGuid, EFI_NATIVE_INTERFACE, nullptr);
  return status;
}

}  // namespace vboard
