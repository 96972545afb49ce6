#include "engine/boot/boot_devices.h"

#include <limits>

#include "lib/format.h"
#include "lib/text.h"
#include "platform/efi/storage.h"
#include "platform/efi/usb.h"
#include "platform/partners/legacy_bios.h"
#include "platform/protocol.h"

namespace {

// Null for an empty path.
const DevicePath* LastNode(const DevicePath* path) {
  const DevicePath* last = nullptr;
  for (const DevicePath& node : DevicePathNodes(path)) last = &node;
  return last;
}

bool HasMessagingNode(const DevicePath* path, std::initializer_list<uint8_t> subTypes) {
  for (const DevicePath& node : DevicePathNodes(path)) {
    if (node.Type != MESSAGING_DEVICE_PATH) continue;
    if (std::find(subTypes.begin(), subTypes.end(), node.SubType) != subTypes.end()) return true;
  }
  return false;
}

// Disks

const EFI_BLOCK_IO_MEDIA* MediaOf(EFI_HANDLE handle) {
  const auto* blocks = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(handle);
  return blocks ? blocks->Media : nullptr;
}

bool IsPartition(EFI_HANDLE handle) { return MediaOf(handle) && MediaOf(handle)->LogicalPartition; }

// The block device that is furthest along the path, or null.
EFI_HANDLE LocateBlockDevice(const DevicePath* path) {
  EFI_HANDLE handle = nullptr;
  return EFI_ERROR(gBS->LocateDevicePath(&EFI_BLOCK_IO_PROTOCOL::kGuid, &path, &handle)) ? nullptr : handle;
}

bool IsSamePartition(const HARDDRIVE_DEVICE_PATH& wanted, const DevicePath* node) {
  const auto* partition = node ? node->As<HARDDRIVE_DEVICE_PATH>() : nullptr;
  return partition && partition->PartitionNumber == wanted.PartitionNumber &&
         partition->SignatureType == wanted.SignatureType && SameBytes(partition->Signature, wanted.Signature);
}

bool IsDiskPath(const DevicePath* path) {
  for (const DevicePath& node : DevicePathNodes(path)) {
    if (node.Is(LegacyDriveDevicePath::kType, LegacyDriveDevicePath::kSubType)) return true;
  }
  return HasMessagingNode(path, {MSG_ATAPI_DP, MSG_USB_DP, MSG_SATA_DP, MSG_NVME_NAMESPACE_DP});
}

// USB

template <class T>
bool MatchesOrAny(T wanted, T actual) {
  return wanted == actual || wanted == std::numeric_limits<T>::max();
}

bool MatchesClass(const USB_CLASS_DEVICE_PATH& node, const EFI_USB_DEVICE_DESCRIPTOR& device) {
  return MatchesOrAny(node.VendorId, device.IdVendor) && MatchesOrAny(node.ProductId, device.IdProduct) &&
         MatchesOrAny(node.DeviceClass, device.DeviceClass) &&
         MatchesOrAny(node.DeviceSubClass, device.DeviceSubClass) &&
         MatchesOrAny(node.DeviceProtocol, device.DeviceProtocol);
}

PoolPtr<CHAR16> ReadSerialNumber(EFI_USB_IO_PROTOCOL& usb, const EFI_USB_DEVICE_DESCRIPTOR& device) {
  uint16_t* languages = nullptr;
  uint16_t size = 0;
  if (EFI_ERROR(usb.UsbGetSupportedLanguages(&usb, &languages, &size)) || size < sizeof(*languages)) return nullptr;
  PoolPtr<CHAR16> serial;
  const EFI_STATUS status = usb.UsbGetStringDescriptor(&usb, languages[0], device.StrSerialNumber, Out(serial));
  return EFI_ERROR(status) ? nullptr : std::move(serial);
}

// A device without a serial number matches only a node without one. The node's need not be terminated.
bool MatchesWwid(const USB_WWID_DEVICE_PATH& node, EFI_USB_IO_PROTOCOL& usb, const EFI_USB_DEVICE_DESCRIPTOR& device) {
  if (node.VendorId != device.IdVendor || node.ProductId != device.IdProduct) return false;
  const PoolPtr<CHAR16> wanted = StrFromBytes(BytesOfNode(node.Header).subspan(sizeof(node)));
  const PoolPtr<CHAR16> serial = ReadSerialNumber(usb, device);
  return wanted && StrEqual(wanted.get(), serial ? serial.get() : u"");
}

bool MatchesUsbNode(EFI_HANDLE handle, const DevicePath& node) {
  auto* usb = HandleProtocol<EFI_USB_IO_PROTOCOL>(handle);
  EFI_USB_DEVICE_DESCRIPTOR device;
  if (!usb || EFI_ERROR(usb->UsbGetDeviceDescriptor(usb, &device))) return false;
  if (const auto* wwid = node.As<USB_WWID_DEVICE_PATH>()) return MatchesWwid(*wwid, *usb, device);
  return MatchesClass(*node.As<USB_CLASS_DEVICE_PATH>(), device);
}

bool HasRemovableMediaLoader(EFI_HANDLE volume) {
  if (!HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(volume)) return false;
  EFI_HANDLE image;
  if (EFI_ERROR(LoadBootImage(BuildFileDevicePath(volume, kRemovableMediaLoader).get(), image))) return false;
  IgnoreStatus(gBS->UnloadImage(image), "released on the way out: nothing is left to undo");
  return true;
}

// A disk's volumes are those on whose behalf its Disk I/O is open.
EFI_HANDLE FindLoaderVolume(EFI_HANDLE disk) {
  PoolPtr<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY[]> users;
  UINTN count = 0;
  if (EFI_ERROR(gBS->OpenProtocolInformation(disk, &EFI_DISK_IO_PROTOCOL::kGuid, Out(users), &count))) return nullptr;
  for (UINTN i = 0; i < count; ++i) {
    if (HasRemovableMediaLoader(users[i].ControllerHandle)) return users[i].ControllerHandle;
  }
  return nullptr;
}

}  // namespace

[[nodiscard]] EFI_STATUS LoadBootImage(const DevicePath* path, EFI_HANDLE& image) {
  image = nullptr;
  if (!path) return EFI_OUT_OF_RESOURCES;
  const EFI_STATUS status = gBS->LoadImage(true, gImageHandle, path, nullptr, 0, &image);
  // An image that may not be started is loaded all the same.
  if (status == EFI_SECURITY_VIOLATION && image)
    IgnoreStatus(gBS->UnloadImage(image), "released on the way out: nothing is left to undo");
  return status;
}

PoolPtr<DevicePath> ExpandHardDriveDevicePath(const DevicePath* path) {
  const auto* wanted = path ? path->As<HARDDRIVE_DEVICE_PATH>() : nullptr;
  if (!wanted) return nullptr;
  for (const EFI_HANDLE handle : HandlesWith<EFI_BLOCK_IO_PROTOCOL>()) {
    const DevicePath* full = HandleProtocol<DevicePath>(handle);
    if (IsPartition(handle) && IsSamePartition(*wanted, LastNode(full))) return DevicePathAppend(full, path->Next());
  }
  return nullptr;
}

EFI_HANDLE BootRemovableMedia(const DevicePath* path) {
  if (!path || !(path->As<USB_CLASS_DEVICE_PATH>() || path->As<USB_WWID_DEVICE_PATH>())) return nullptr;
  for (const EFI_HANDLE device : HandlesWith<EFI_USB_IO_PROTOCOL>()) {
    if (const EFI_HANDLE volume = MatchesUsbNode(device, *path) ? FindLoaderVolume(device) : nullptr) return volume;
  }
  return nullptr;
}

EFI_HANDLE GetWholeDiskHandle(EFI_HANDLE handle) {
  if (!IsPartition(handle)) return handle;
  const PoolPtr<DevicePath> path = DevicePathDuplicate(HandleProtocol<DevicePath>(handle));
  while (const DevicePath* last = LastNode(path.get())) {
    *const_cast<DevicePath*>(last) = kEndOfDevicePath;
    if (const EFI_HANDLE disk = LocateBlockDevice(path.get()); disk && !IsPartition(disk)) return disk;
  }
  return handle;
}

bool IsUsbDevicePath(EFI_HANDLE handle) {
  return HasMessagingNode(HandleProtocol<DevicePath>(handle), {MSG_USB_DP, MSG_USB_CLASS_DP, MSG_USB_WWID_DP});
}

PoolPtr<CHAR16> GetDeviceSizeSuffix(const DevicePath* path) {
  return IsDiskPath(path) ? FormatDiskSizeSuffix(path) : nullptr;
}

PoolPtr<CHAR16> FormatDiskSizeSuffix(const DevicePath* path) {
  constexpr uint32_t kUnknownBlockSize = 0xFFFF;
  constexpr uint64_t kMegabyte = 1 << 20;
  const EFI_BLOCK_IO_MEDIA* media = MediaOf(GetWholeDiskHandle(LocateBlockDevice(path)));
  if (!media || !media->MediaPresent || media->BlockSize == kUnknownBlockSize) return nullptr;
  return FormatUnicodeAlloc(u" (%ldMB) ", (media->LastBlock + 1) * media->BlockSize / kMegabyte);
}
