/*
 * Offers a legacy BIOS interface that lists the machine's drives and logs a boot request instead
 * of carrying it out. Installation fills one table from the block devices, adds names, and derives
 * the boot order variables from it. The filling has to come first, since the later steps walk the
 * table up to the entry count that it sets. Callers then get that same table, so priorities they
 * write into it are the ones that the boot call logs.
 */
#include "platform/partners/legacy_bios.h"

#include "lib/status_codes.h"
#include "lib/variables.h"
#include "platform/efi/storage.h"
#include "platform/partners/factory_defaults.h"
#include "platform/protocol.h"
#include "virtual-board/boot/boot_options.h"
#include "virtual-board/log/log.h"
#include "virtual-board/stand_ins.h"
#include "virtual-board/switches.h"

namespace vboard {
namespace {

constexpr size_t kMostDrives = 16;
// With the terminator. Index 16 ends at 17 * 64 = 1088 bytes, so the names fit in one page.
constexpr size_t kNameSize = 64;
constexpr EFI_PHYSICAL_ADDRESS kLastRealModeAddress = 0xFFFFF;
constexpr size_t kSegmentUnit = 16;
constexpr uint32_t kOpticalBlockSize = 2048;

// Entry 0 is the floppy drive's, which this board lacks.
BBS_TABLE gTable[1 + kMostDrives];
uint16_t gEntryCount;
HDD_INFO gControllers[kMostDrives / 2];

EFIAPI EFI_STATUS GetBbsInfo(EFI_LEGACY_BIOS_PROTOCOL*, uint16_t* controllerCount, HDD_INFO** controllers,
                             uint16_t* count, BBS_TABLE** table) {
  *controllerCount = std::size(gControllers);
  *controllers = gControllers;
  *count = gEntryCount;
  *table = gTable;
  return EFI_SUCCESS;
}

EFIAPI EFI_STATUS LegacyBoot(EFI_LEGACY_BIOS_PROTOCOL*, const DevicePath* path, uint32_t, void*) {
  // Room for 16 drives at ten characters each, where the longest piece takes nine and the rest
  // covers the terminator.
  CHAR16 priorities[kMostDrives * sizeof(" 16=65535")] = {};
  size_t length = 0;
  // Each piece starts where the last one ended: two drives with priorities 1 and 0 give " 1=1
  // 2=0".
  for (size_t index = 1; index < gEntryCount; ++index)
    length +=
        FormatUnicode(std::span(priorities).subspan(length), u" %d=%d", index, uint16_t{gTable[index].BootPriority});
  // Without a path, or with one that is not a BBS path, the type is logged as 0.
  const auto* node = path ? path->As<BBS_BBS_DEVICE_PATH>() : nullptr;
  Log(u"legacy boot of type %d, priorities%s", node ? node->DeviceType : 0, priorities);
  return SwitchValue("legacy-bios") == "failing" ? EFI_DEVICE_ERROR : EFI_SUCCESS;
}

EFI_LEGACY_BIOS_PROTOCOL gLegacyBios{nullptr, nullptr, nullptr, nullptr, LegacyBoot, nullptr, GetBbsInfo};

BbsDeviceType TypeOf(const DevicePath* path, const EFI_BLOCK_IO_MEDIA& media) {
  // USB goes before the block size, so an optical drive on USB counts as USB.
  for (const DevicePath& node : DevicePathNodes(path))
    if (node.As<USB_DEVICE_PATH>()) return BBS_USB;
  return media.BlockSize == kOpticalBlockSize ? BBS_CDROM : BBS_HARDDISK;
}

void FillTable() {
  gTable[0].BootPriority = BBS_IGNORE_ENTRY;
  gEntryCount = 1;
  for (EFI_HANDLE drive : HandlesWith<EFI_BLOCK_IO_PROTOCOL>()) {
    const EFI_BLOCK_IO_MEDIA& media = *HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(drive)->Media;
    // Partitions are left out because their whole disk has a handle of its own. Drives beyond the
    // sixteenth are dropped.
    if (media.LogicalPartition || gEntryCount == std::size(gTable)) continue;
    BBS_TABLE& entry = gTable[gEntryCount++];
    entry.BootPriority = BBS_UNPRIORITIZED_ENTRY;
    entry.DeviceType = TypeOf(HandleProtocol<DevicePath>(drive), media);
    entry.DeviceHandle = drive;
  }
}

// The table points to names by segment and offset. Where memory that low cannot be had, the drives go without.
void NameDrives() {
  // The highest address allowed on the way in, the page's own address on the way out.
  EFI_PHYSICAL_ADDRESS page = kLastRealModeAddress;
  if (EFI_ERROR(gBS->AllocatePages(AllocateMaxAddress, EfiBootServicesData, 1, &page))) return;
  for (size_t index = 1; index < gEntryCount; ++index) {
    const PoolPtr<CHAR16> name = DescribeDrive(HandleProtocol<DevicePath>(gTable[index].DeviceHandle));
    // An entry without a name keeps its segment and offset at zero.
    if (!name) continue;
    // Each character is narrowed to a byte and the text cut at 63. The copy returns its end, which
    // is where the terminator goes.
    const std::u16string_view text = name.get();
    *std::copy_n(text.begin(), std::min(text.size(), kNameSize - 1),
                 reinterpret_cast<char*>(page) + index * kNameSize) = 0;
    // A page at 0x9F000 gives segment 0x9F00, and entry 2 has offset 0x80: 0x9F00 * 16 + 0x80 =
    // 0x9F080.
    gTable[index].DescStringSegment = page / kSegmentUnit;
    gTable[index].DescStringOffset = index * kNameSize;
  }
}

// One group for each kind of drive, in the order of the table. Empty when memory runs out.
Vector<uint8_t> DefaultOrder() {
  Vector<uint8_t> order;
  for (const BbsDeviceType type : {BBS_HARDDISK, BBS_CDROM, BBS_USB}) {
    uint16_t entries[kMostDrives];
    size_t count = 0;
    for (uint16_t index = 1; index < gEntryCount; ++index)
      if (gTable[index].DeviceType == type) entries[count++] = index;
    // The length counts its own two bytes but not the type, so two drives give (2 + 1) * 2 = 6.
    const LegacyDevOrderHeader header{type, static_cast<uint16_t>((count + 1) * sizeof(uint16_t))};
    if (count && !(order.AppendAll(BytesOf(header)) && order.AppendAll(ViewBytes(entries, count * sizeof(uint16_t)))))
      return {};
  }
  return order;
}

// Whether the user's order still names exactly the drives that are there.
bool FitsTable(ByteView order) {
  // One bit for each table entry, with entry 0 counted from the start as no group names it. With
  // three drives the full set is 0b1111, and 15 + 1 equals 1 << 4.
  uint32_t named = 1;
  for (ByteReader groups(order); !groups.AtEnd();) {
    const auto header = groups.Read<LegacyDevOrderHeader>();
    for (ByteReader entries(groups.Take(header.length - sizeof(uint16_t))); !entries.AtEnd();) {
      // Only the low byte is the index, so an entry of 0xFF02 still stands for drive 2.
      const auto index = static_cast<uint8_t>(entries.Read<uint16_t>());
      if (index >= gEntryCount || gTable[index].DeviceType != header.type) return false;
      named |= 1 << index;
    }
  }
  return named + 1 == 1u << gEntryCount;
}

}  // namespace

[[nodiscard]] EFI_STATUS InstallLegacyBios() {
  FillTable();
  if (SwitchValue("legacy-bios") != "unnamed") NameDrives();
  const Vector<uint8_t> order = DefaultOrder();
  LogIfFailed(WriteVariable(u"DefaultLegacyDevOrder", kDefaultLegacyDevOrderGuid, kVolatileBootVariable, order),
              u"Writing \"DefaultLegacyDevOrder\"");
  // An order that still fits is kept. Otherwise the default replaces it, and a failed write is
  // logged without stopping the installation.
  if (!FitsTable(ReadVariableAlloc(u"LegacyDevOrder", kLegacyDevOrderGuid).Bytes())) {
    LogIfFailed(DeleteVariable(u"LegacyDevOrder", kLegacyDevOrderGuid),
                u"Deleting \"LegacyDevOrder\"");  // it may have other attributes
    LogIfFailed(WriteVariable(u"LegacyDevOrder", kLegacyDevOrderGuid, kStoredRuntimeVariable, order),
                u"Writing \"LegacyDevOrder\"");
  }
  return InstallProtocol(&gLegacyBios);
}

}  // namespace vboard
