#include "engine/boot/legacy_names.h"

#include "engine/boot/boot_devices.h"
#include "forms/strings/hii_strings.h"
#include "lib/format.h"
#include "lib/text.h"
#include "platform/efi/storage.h"
#include "platform/hardware.h"
#include "platform/partners/ata_devices.h"
#include "platform/protocol.h"
#include "string_ids.h"

namespace {

// A messaging node's text, and the fields of the node that it prints.
struct ConnectionText {
  uint8_t subType;
  EFI_STRING_ID format;
  NodeField first = {};
  NodeField second = {};
};

constexpr ConnectionText kConnectionTexts[] = {
    {MSG_SCSI_DP, STR_DEVICE_SCSI, {4, 2}, {6, 2}},            // target, LUN
    {MSG_FIBRECHANNEL_DP, STR_DEVICE_FIBRE, {8, 8}, {16, 8}},  // world-wide name, LUN
    {MSG_1394_DP, STR_DEVICE_1394},
    {MSG_USB_DP, STR_DEVICE_USB_PORT, {4, 1}},            // parent port
    {MSG_I2O_DP, STR_DEVICE_I2O, {4, 4}},                 // target
    {MSG_INFINIBAND_DP, STR_DEVICE_INFINIBAND, {40, 8}},  // device id
    {MSG_VENDOR_DP, STR_DEVICE_VENDOR},
    {MSG_IPv4_DP, STR_DEVICE_IPV4, {12, 2}},                    // local port
    {MSG_IPv6_DP, STR_DEVICE_IPV6, {36, 2}},                    // local port
    {MSG_UART_DP, STR_DEVICE_UART, {8, 8}},                     // baud rate
    {MSG_DEVICE_LOGICAL_UNIT_DP, STR_DEVICE_USB_UNIT, {4, 1}},  // LUN
    {MSG_SATA_DP, STR_DEVICE_USB_SATA, {4, 2}},                 // port
    {MSG_ISCSI_DP, STR_DEVICE_USB_ISCSI, {8, 8}},               // LUN
};

constexpr std::pair<uint16_t, EFI_STRING_ID> kTypeNames[] = {
    {BBS_FLOPPY, STR_BBS_FLOPPY}, {BBS_HARDDISK, STR_BBS_HARD_DISK},    {BBS_CDROM, STR_BBS_CDROM},
    {BBS_USB, STR_BBS_USB},       {BBS_EMBED_NETWORK, STR_BBS_NETWORK}, {BBS_BEV_DEVICE, STR_BBS_BEV},
};

template <class... Arguments>
PoolPtr<CHAR16> FormatName(EFI_STRING_ID formatId, const Arguments&... arguments) {
  const PoolPtr<CHAR16> format = GetHiiString(kEngineStrings, formatId);
  PoolPtr<CHAR16> name = format ? PoolString(kLegacyDeviceNameLength) : nullptr;
  if (name) FormatUnicodeN(name.get(), kLegacyDeviceNameLength + 1, format.get(), arguments...);
  return name;
}

bool IsSataDrive(uint16_t bbsIndex, std::span<const HDD_INFO> controllers) {
  constexpr uint16_t kSataSpeeds = 0x0006;
  // Entry 0 of the table is the floppy drive.
  const size_t drive = bbsIndex - size_t{1};
  if (bbsIndex == 0 || drive / 2 >= controllers.size()) return false;
  const uint16_t capabilities = controllers[drive / 2].IdentifyDrive[drive % 2][kSataCapabilitiesWord];
  return capabilities != kNoSataCapabilities && (capabilities & kSataSpeeds);
}

PoolPtr<CHAR16> NameAtaDrive(const ATAPI_DEVICE_PATH& node, bool sata) {
  constexpr EFI_STRING_ID kPositions[] = {STR_PRIMARY_MASTER, STR_PRIMARY_SLAVE, STR_SECONDARY_MASTER,
                                          STR_SECONDARY_SLAVE};
  const size_t position = node.PrimarySecondary * 2 + node.SlaveMaster;
  if (sata) return FormatName(STR_DEVICE_SATA, position);
  return position < std::size(kPositions) ? FormatName(kPositions[position]) : nullptr;
}

PoolPtr<CHAR16> NameNetworkCard(const MAC_ADDR_DEVICE_PATH& node) {
  const uint8_t* mac = node.MacAddress;
  const auto digits = FormatUnicodeAlloc(u"%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return FormatName(STR_DEVICE_MAC, UnicodeToAsciiDuplicate(digits.get()).get());
}

PoolPtr<CHAR16> NameUsbClass(uint8_t deviceClass) {
  constexpr uint8_t kPhysical = 5, kMassStorage = 8;
  if (deviceClass == kPhysical) return FormatName(STR_DEVICE_USB_PHYSICAL, deviceClass);
  return FormatName(deviceClass == kMassStorage ? STR_DEVICE_USB_STORAGE : STR_DEVICE_USB_CLASS, deviceClass);
}

PoolPtr<CHAR16> NameConnection(const DevicePath& node, bool sata) {
  if (const auto* ata = node.As<ATAPI_DEVICE_PATH>()) return NameAtaDrive(*ata, sata);
  if (const auto* mac = node.As<MAC_ADDR_DEVICE_PATH>()) return NameNetworkCard(*mac);
  if (const auto* usb = node.As<USB_CLASS_DEVICE_PATH>()) return NameUsbClass(usb->DeviceClass);
  for (const ConnectionText& text : kConnectionTexts) {
    if (node.Is(MESSAGING_DEVICE_PATH, text.subType))
      return FormatName(text.format, text.first(node), text.second(node));
  }
  return nullptr;
}

PoolPtr<CHAR16> NameType(uint16_t type) {
  for (const auto& name : kTypeNames) {
    if (name.first == type) return GetHiiString(kEngineStrings, name.second);
  }
  return nullptr;
}

bool ReadBiosDescription(const BBS_TABLE& device, std::span<CHAR16> name) {
  constexpr EFI_PHYSICAL_ADDRESS kSegmentStep = 16;
  const EFI_PHYSICAL_ADDRESS address = device.DescStringSegment * kSegmentStep + device.DescStringOffset;
  if (address == 0) return false;
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    name[i] = ReadPhysical<uint8_t>(address + i);
    if (name[i] == 0) break;
  }
  return true;
}

bool LeadsToDrive(const DevicePath* path, const BBS_TABLE& device) {
  for (const DevicePath& node : DevicePathNodes(path)) {
    const auto* drive = node.As<LegacyDriveDevicePath>();
    if (drive && drive->Bus == device.Bus && drive->Device == device.Device && drive->Function == device.Function &&
        drive->DriveNumber == device.AssignedDriveNumber) {
      return true;
    }
  }
  return false;
}

const DevicePath* FindDiskPath(const BBS_TABLE& device) {
  const DevicePath* own = HandleProtocol<DevicePath>(device.DeviceHandle);
  if (own || device.DeviceType == BBS_CDROM) return own;
  for (const EFI_HANDLE disk : HandlesWith<EFI_BLOCK_IO_PROTOCOL>()) {
    if (const DevicePath* path = HandleProtocol<DevicePath>(disk); LeadsToDrive(path, device)) return path;
  }
  return nullptr;
}

const CHAR16* OrUnknown(const PoolPtr<CHAR16>& text) { return text ? text.get() : u"Unknown"; }

}  // namespace

LegacyDeviceEntry NameLegacyDevice(uint16_t bbsIndex, const BbsInfo& info) {
  const BBS_TABLE& device = *info.Device(bbsIndex);
  LegacyDeviceEntry entry{bbsIndex, {}};
  if (!ReadBiosDescription(device, entry.name)) {
    FormatUnicode(entry.name, u"%s %s",
                  OrUnknown(GetLegacyDeviceKindName(device.DeviceHandle, bbsIndex, info.controllers)),
                  OrUnknown(NameType(device.DeviceType)));
  }

  const PoolPtr<CHAR16> size = GetDeviceSizeSuffix(FindDiskPath(device));
  if (!size) return entry;
  TrimTrailingBlanks(entry.name);
  LegacyDeviceEntry sized{bbsIndex, {}};
  FormatUnicodeN(sized.name, kLegacyDeviceNameLength, u"%s %s ", entry.name, size.get());
  return sized;
}

PoolPtr<CHAR16> GetLegacyDeviceKindName(EFI_HANDLE device, uint16_t bbsIndex, std::span<const HDD_INFO> controllers) {
  PoolPtr<CHAR16> name;
  for (const DevicePath& node : DevicePathNodes(HandleProtocol<DevicePath>(device))) {
    if (PoolPtr<CHAR16> text = NameConnection(node, IsSataDrive(bbsIndex, controllers))) name = std::move(text);
  }
  return name;
}
