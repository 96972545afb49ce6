#include "engine/boot/device_path_text.h"

#include "lib/format.h"
#include "lib/text.h"

namespace {

constexpr size_t kMaxLength = 511;
constexpr uint8_t kOldEndOfInstanceType = 0xFF;

// The room that is left for the text.
using Room = std::span<CHAR16>;

struct NodeText {
  uint8_t type;
  uint8_t subType;
  const CHAR16* format;
  NodeField first = {};
  NodeField second = {};
};

constexpr NodeText kNumberNodes[] = {
    {HARDWARE_DEVICE_PATH, HW_PCI_DP, u"PCI(%X|%X)\\", {5, 1}, {4, 1}},      // device, function
    {HARDWARE_DEVICE_PATH, HW_PCCARD_DP, u"Pccard(Socket %x)\\", {4, 1}},    // socket
    {MESSAGING_DEVICE_PATH, MSG_SCSI_DP, u"SCSI(%x,%x)\\", {4, 2}, {6, 2}},  // target, LUN
    {MESSAGING_DEVICE_PATH, MSG_USB_DP, u"USB(%x,%x)\\", {4, 1}, {5, 1}},    // parent port, interface
    {MEDIA_DEVICE_PATH, MEDIA_CDROM_DP, u"CDROM(Entry%x)\\", {4, 4}},        // boot entry
};

constexpr NodeText kVendorNodes[] = {
    {HARDWARE_DEVICE_PATH, HW_VENDOR_DP, u"VenHw(%g)\\"},
    {MESSAGING_DEVICE_PATH, MSG_VENDOR_DP, u"VenMsg(%g)\\"},
    {MEDIA_DEVICE_PATH, MEDIA_VENDOR_DP, u"VenMedia(%g)\\"},
};

INTN PrintPartition(Room room, const HARDDRIVE_DEVICE_PATH& node) {
  const uint32_t number = node.PartitionNumber;
  const EFI_GUID signature = *ReadAt<EFI_GUID>(node.Signature, 0);
  switch (node.SignatureType) {
    case SIGNATURE_TYPE_MBR: return FormatUnicode(room, u"HD(Part%d,Sig%08X)", number, signature.Data1);
    case SIGNATURE_TYPE_GUID: return FormatUnicode(room, u"HD(Part%d,Sig%g)", number, &signature);
    default:
      return FormatUnicode(room, u"HD(Part%d,MBRType=%02x,SigType=%02x)", number, node.MBRType, node.SignatureType);
  }
}

INTN PrintFile(Room room, const DevicePath& node) {
  return FormatUnicode(room, u"%s\\", StrFromBytes(BytesOfNode(node).subspan(sizeof(node))).get());
}

INTN PrintNode(Room room, const DevicePath& node) {
  if (node.Type == ACPI_DEVICE_PATH || node.Type == END_DEVICE_PATH_TYPE) return 0;
  if (node.Type == kOldEndOfInstanceType) return FormatUnicode(room, u"|");
  if (node.Is(MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP)) return PrintFile(room, node);
  if (const auto* partition = node.As<HARDDRIVE_DEVICE_PATH>()) return PrintPartition(room, *partition);
  if (const auto* ata = node.As<ATAPI_DEVICE_PATH>()) {
    return FormatUnicode(room, u"ATA(%s,%s)\\", ata->PrimarySecondary ? u"Sec" : u"Pri",
                         ata->SlaveMaster ? u"Sl" : u"Ma");
  }
  for (const NodeText& text : kNumberNodes) {
    if (node.Is(text.type, text.subType)) return FormatUnicode(room, text.format, text.first(node), text.second(node));
  }
  const auto vendor = ReadAt<EFI_GUID>(BytesOfNode(node), sizeof(node));
  for (const NodeText& text : kVendorNodes) {
    if (vendor && node.Is(text.type, text.subType)) return FormatUnicode(room, text.format, &*vendor);
  }
  return FormatUnicode(room, u"DevicePath(Type %x, SubType %x)", node.Type, node.SubType);
}

}  // namespace

PoolPtr<CHAR16> DevicePathToShortText(const DevicePath* path) {
  PoolPtr<CHAR16> text = PoolString(kMaxLength);
  if (!text) return nullptr;
  Room room(text.get(), kMaxLength + 1);
  for (const DevicePath& node : DevicePathNodes(path)) room = room.subspan(PrintNode(room, node));
  return text;
}
