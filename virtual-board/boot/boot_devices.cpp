#include "engine/boot/boot_devices.h"

#include "lib/format.h"
#include "lib/text.h"
#include "platform/efi/storage.h"
#include "platform/partners/legacy_bios.h"
#include "platform/protocol.h"
#include "virtual-board/boot/boot_options.h"

namespace vboard {
namespace {

struct LegacyKind {
  BbsDeviceType type;
  const CHAR16* description;
};

constexpr LegacyKind kLegacyKinds[] = {
    {BBS_HARDDISK, u"Hard Drive"}, {BBS_CDROM, u"CD/DVD Drive"}, {BBS_USB, u"USB Drive"}};

struct [[gnu::packed]] LegacyPath {
  EFI_DEVICE_PATH_PROTOCOL header{BBS_DEVICE_PATH, BBS_BBS_DP, sizeof(LegacyPath)};
  uint16_t deviceType;
  uint16_t statusFlag = 0;
  char description[1] = "";
};

void Append(Vector<BootDevice>& devices, BootDevice device) {
  if (device.description && device.path) (void)devices.Append(std::move(device));  // else it is found at the next boot
}

bool HoldsLoader(EFI_HANDLE volume) {
  auto* fileSystem = HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(volume);
  EFI_FILE_PROTOCOL *root, *loader;
  if (EFI_ERROR(fileSystem->OpenVolume(fileSystem, &root))) return false;
  const bool found = !EFI_ERROR(root->Open(root, &loader, kRemovableMediaLoader, EFI_FILE_MODE_READ, 0));
  if (found) IgnoreStatus(loader->Close(loader), "released on the way out: nothing is left to undo");
  IgnoreStatus(root->Close(root), "released on the way out: nothing is left to undo");
  return found;
}

// The first partition goes without saying.
PoolPtr<CHAR16> DescribeVolume(const DevicePath* path) {
  PoolPtr<CHAR16> drive = DescribeDrive(path);
  for (const DevicePath& node : DevicePathNodes(path))
    if (const auto* partition = node.As<HARDDRIVE_DEVICE_PATH>(); drive && partition && partition->PartitionNumber > 1)
      return FormatUnicodeAlloc(u"%s, partition %d", drive.get(), uint32_t{partition->PartitionNumber});
  return drive;
}

}  // namespace

void AppendLoaderDevices(Vector<BootDevice>& devices) {
  for (EFI_HANDLE volume : HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>())
    if (const auto* path = HandleProtocol<DevicePath>(volume); path && HoldsLoader(volume))
      Append(devices, {DescribeVolume(path), BuildFileDevicePath(volume, kRemovableMediaLoader)});
}

void AppendLegacyDevices(Vector<BootDevice>& devices) {
  auto* bios = LocateProtocol<EFI_LEGACY_BIOS_PROTOCOL>();
  uint16_t controllerCount, count;
  HDD_INFO* controllers;
  BBS_TABLE* table;
  if (!bios || EFI_ERROR(bios->GetBbsInfo(bios, &controllerCount, &controllers, &count, &table))) return;
  for (const LegacyKind& kind : kLegacyKinds) {
    if (std::none_of(table, table + count, [&](const BBS_TABLE& entry) { return entry.DeviceType == kind.type; }))
      continue;
    const LegacyPath node{.deviceType = kind.type};
    Append(devices, {DuplicateString(kind.description), DevicePathAppendNode(nullptr, &node.header)});
  }
}

}  // namespace vboard
