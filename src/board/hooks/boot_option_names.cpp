// Names boot options on fixed disks after where the drive sits on the board, and says when it is gone.
#include "board/hooks/boot_option_names.h"

#include "board/hooks/board_hooks.h"
#include "engine/boot/boot_devices.h"
#include "engine/boot/boot_options.h"
#include "lib/format.h"
#include "lib/services.h"
#include "lib/text.h"
#include "platform/efi/disk_info.h"
#include "platform/efi/pci.h"
#include "platform/efi/storage.h"
#include "platform/protocol.h"

namespace {

constexpr uint16_t kChipsetSataIds[] = {0x43B5, 0x43B6, 0x43B7, 0x43B8, 0x43C8};
constexpr uint16_t kProcessorSataIds[] = {0x7901, 0x7904};

// The board's label of each AHCI port of the chipset's controller.
constexpr uint8_t kChipsetPorts[] = {0, 1, kM2Socket, 5, 2, 3, 6, 7};
// By IDE channel + 2 x device, on the first function; the second controller's ports follow.
constexpr uint8_t kIdePorts[] = {0, 1, 2, 3, 4, 5};
constexpr uint8_t kSecondIdeFunction = 5;
constexpr uint8_t kSecondIdeFirstPort = 4;

// The nodes that tell where a disk hangs.
struct DiskPlace {
  const PCI_DEVICE_PATH* pci = nullptr;
  const DevicePath* messaging = nullptr;
};

DiskPlace PlaceOf(const DevicePath* path) {
  DiskPlace place;
  for (const DevicePath& node : DevicePathNodes(path)) {
    if (const auto* pci = node.As<PCI_DEVICE_PATH>()) place.pci = pci;
    if (node.Type == MESSAGING_DEVICE_PATH) place.messaging = &node;
  }
  return place;
}

template <class Protocol>
EFI_HANDLE LocateDevice(const DevicePath* path, const DevicePath** rest = nullptr) {
  EFI_HANDLE handle = nullptr;
  if (EFI_ERROR(gBS->LocateDevicePath(&Protocol::kGuid, &path, &handle))) return nullptr;
  if (rest) *rest = path;
  return handle;
}

template <class T, size_t kCount>
uint16_t PortAt(const T (&table)[kCount], size_t index) {
  return index < kCount ? table[index] : kUnknownPort;
}

// The identifier of the PCI function that ends the path up to and including `pci`.
std::optional<uint32_t> ReadControllerId(const DevicePath* path, const PCI_DEVICE_PATH* pci) {
  const size_t length = reinterpret_cast<const uint8_t*>(pci) + sizeof(*pci) - reinterpret_cast<const uint8_t*>(path);
  PoolPtr<DevicePath> controller{static_cast<DevicePath*>(PoolAllocateZero(length + sizeof(DevicePath)))};
  if (!controller) return std::nullopt;
  memcpy(controller.get(), path, length);
  *reinterpret_cast<DevicePath*>(reinterpret_cast<uint8_t*>(controller.get()) + length) = kEndOfDevicePath;
  const DevicePath* rest = nullptr;
  auto* pciIo = HandleProtocol<EFI_PCI_IO_PROTOCOL>(LocateDevice<EFI_PCI_IO_PROTOCOL>(controller.get(), &rest));
  uint32_t id = 0;
  if (!pciIo || !rest->IsEnd() || EFI_ERROR(pciIo->Pci.Read(pciIo, EfiPciIoWidthUint32, 0, 1, &id)))
    return std::nullopt;
  return id;
}

uint16_t AhciPort(uint32_t id, const PCI_DEVICE_PATH& pci, uint32_t port) {
  const uint16_t vendor = id & 0xFFFF, device = id >> 16;
  const auto among = [device](std::span<const uint16_t> ids) { return std::ranges::find(ids, device) != ids.end(); };
  if (pci.Device == 0 && pci.Function == 1 && vendor == kAmdVendorId && among(kChipsetSataIds))
    return PortAt(kChipsetPorts, port);
  if (pci.Device == 17 && pci.Function == 0) return port == 1 ? kM2Socket : port;
  if (pci.Device == 0 && (pci.Function == 2 || pci.Function == 0) && among(kProcessorSataIds)) {
    const uint32_t m2Port = pci.Function == 2 ? 3 : 1;
    return port == m2Port ? kM2Socket : port;
  }
  return kUnknownPort;
}

PoolPtr<CHAR16> NameWithPort(const CHAR16* description, const CHAR16* model, uint16_t port) {
  if (port == kUnknownPort)
    return *model ? FormatUnicodeAlloc(u"%s (%s)", description, model) : DuplicateString(description);
  if (port == kM2Socket) return FormatUnicodeAlloc(u"%s (%s%s)", description, u"M.2: ", model);
  return FormatUnicodeAlloc(u"%s (SATA6G_%d: %s)", description, port + 1, model);
}

// What an option was called before the board renamed it, so that a second setup entry of the boot does not add a second
// suffix. An option whose description differs from the name given was read anew, and starts again from there.
struct RenamedOption {
  uint16_t number;
  PoolPtr<CHAR16> original;
  PoolPtr<CHAR16> given;
};
constinit Global<Vector<RenamedOption>> gRenamed;

RenamedOption* FindRenamed(const BootOptionRecord& option) {
  for (size_t index = 0; index < gRenamed->size(); ++index) {
    RenamedOption& renamed = (*gRenamed)[index];
    if (renamed.number != option.number) continue;
    if (StrEqual(renamed.given.get(), option.description.get())) return &renamed;
    gRenamed->RemoveAt(index);
    return nullptr;
  }
  return nullptr;
}

}  // namespace

size_t GetDriveModelName(EFI_HANDLE handle, std::span<CHAR16, kModelNameLength> model) {
  model[0] = 0;
  const EFI_HANDLE disk = GetWholeDiskHandle(handle);
  const CHAR16* name = nullptr;
  if (!GetDiskControllerName(disk, nullptr, &name) || !name) {
    // The disk's own driver is silent: ask each controller above it for the name of its child.
    name = nullptr;
    PoolPtr<DevicePath> parent = DevicePathDuplicate(HandleProtocol<DevicePath>(disk));
    while (parent && !name) {
      const DevicePath* last = nullptr;
      for (const DevicePath& node : DevicePathNodes(parent.get())) last = &node;
      if (!last) break;
      *const_cast<DevicePath*>(last) = kEndOfDevicePath;
      const DevicePath* rest = nullptr;
      const EFI_HANDLE controller = LocateDevice<DevicePath>(parent.get(), &rest);
      if (controller && rest->IsEnd() && (!GetDiskControllerName(controller, disk, &name) || !name)) name = nullptr;
    }
  }
  if (!name) return 0;
  FormatUnicodeN(model.data(), model.size(), u"%s", name);
  TrimTrailingBlanks(model.data());
  return StrLength(model.data());
}

uint16_t GetSataPortNumber(EFI_HANDLE disk) {
  const DevicePath* path = HandleProtocol<DevicePath>(disk);
  const DiskPlace place = PlaceOf(path);
  auto* info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(disk);
  uint32_t channel = 0, device = 0;
  if (!place.pci || !place.messaging || !info || EFI_ERROR(info->WhichIde(info, &channel, &device)))
    return kUnknownPort;
  if (place.messaging->SubType == MSG_NVME_NAMESPACE_DP) return kUnknownPort;
  if (place.messaging->SubType == MSG_ATAPI_DP) {
    const uint16_t port = PortAt(kIdePorts, size_t{channel} + 2 * size_t{device});
    return port != kUnknownPort && place.pci->Function == kSecondIdeFunction ? port + kSecondIdeFirstPort : port;
  }
  const std::optional<uint32_t> id = ReadControllerId(path, place.pci);
  return id ? AhciPort(*id, *place.pci, channel) : kUnknownPort;
}

PoolPtr<CHAR16> BuildBootOptionDriveName(const DevicePath* path, const CHAR16* description) {
  // A partition that no disk carries any more gives no expansion.
  const PoolPtr<DevicePath> full = ExpandHardDriveDevicePath(path);
  if (!full || !LocateDevice<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(full.get()))
    return FormatUnicodeAlloc(u"%s (Drive not present)", description);
  const EFI_HANDLE partition = LocateDevice<EFI_BLOCK_IO_PROTOCOL>(full.get());
  if (!partition) return nullptr;
  const EFI_HANDLE disk = GetWholeDiskHandle(partition);
  if (disk == partition) return nullptr;
  CHAR16 model[kModelNameLength];
  GetDriveModelName(disk, model);
  return NameWithPort(description, model, GetSataPortNumber(disk));
}

void UpdateBootOptionNames() {
  for (BootOptionRecord& option : *BootOptionList) {
    if (!option.Path() || !option.Path()->As<HARDDRIVE_DEVICE_PATH>()) continue;
    RenamedOption* renamed = FindRenamed(option);
    const CHAR16* description = renamed ? renamed->original.get() : option.description.get();
    PoolPtr<CHAR16> name = BuildBootOptionDriveName(option.Path(), description);
    if (!name) continue;
    PoolPtr<CHAR16> given = DuplicateString(name.get());
    if (!given) continue;
    if (!renamed) {
      if (!gRenamed->Append({option.number, nullptr, nullptr})) continue;
      renamed = &gRenamed->back();
      renamed->original = std::move(option.description);
    }
    renamed->given = std::move(given);
    option.description = std::move(name);
  }
}
