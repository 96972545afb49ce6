// Which drive sits on which of the board's storage connectors, worked out once for each setup entry from where the
// drive hangs, the mode of its SATA controller and the channel that the drive reports.
#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <variant>

#include "board/info/board_info.h"
#include "board/info/info_text.h"
#include "lib/device_path.h"
#include "platform/efi/disk_info.h"
#include "platform/efi/pci.h"
#include "platform/hardware.h"
#include "platform/partners/chipset_info.h"
#include "platform/protocol.h"

namespace {

constexpr uint8_t kPortCount = 5;  // four SATA connectors and the M.2 slot
constexpr uint8_t kM2Port = 4;

struct StoragePortRecord {
  uint8_t reserved[80];
  CHAR16 text[128];
};
static_assert(sizeof(StoragePortRecord) == 336);

constinit StoragePortRecord* gPorts = nullptr;

constexpr uint32_t kSecondaryBusRegister = 0x19;
constexpr uint32_t kIdRegister = 0x00;
constexpr uint32_t kClassWordRegister = 0x0A;  // sub-class, then class
constexpr uint8_t kIdeMode = 0x01;             // a SATA controller's sub-class
constexpr uint16_t kSataAhciClass = 0x0106, kNvmeClass = 0x0108;

struct PciFunction {
  uint8_t device, function;

  bool operator==(const PciFunction&) const = default;
  uint32_t ConfigOffset() const { return uint32_t{device} << 15 | uint32_t{function} << 12; }
};

// CPUID 0x80000001. Only the socket's package is wired as the tables say.
constexpr uint32_t kSignatureMask = 0x0FFF0F00;
constexpr uint32_t kSocketPackage = 2;

enum class Family : uint32_t { Excavator = 0x660F00, Zen = 0x800F00, ZenApu = 0x810F00 };

struct FamilyWiring {
  Family family;
  PciFunction processorBridge;  // disks of the processor's own SATA controller
  PciFunction chipsetBridge;    // disks behind the chipset
};

constexpr FamilyWiring kWirings[] = {
    {Family::Excavator, {0, 0}, {2, 4}},
    {Family::Zen, {8, 1}, {1, 3}},
    {Family::ZenApu, {8, 2}, {1, 2}},
};

// The Excavator processors' SATA controller sits on bus 0 itself.
constexpr PciFunction kExcavatorSata{0x11, 0};

// The chipset's SATA controller: AHCI channel -> connector, from 1.
constexpr uint8_t kChipsetPortMap[] = {1, 2, 5, 6, 3, 4, 7, 8};
constexpr PciFunction kChipsetSata{0, 1};

// The processor bridges that the chipset may hang on, by the chipset driver's bridge index.
constexpr PciFunction kChipsetBridges[] = {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {1, 1}, {1, 2}, {1, 3}};

constexpr uint16_t kKnownChipsets[] = {0x43B0, 0x43B1, 0x43B2, 0x43B3, 0x43C6};
constexpr uint16_t kChipsetSataControllers[] = {0x43B5, 0x43B6, 0x43B7, 0x43B8, 0x43BD, 0x43C8};

constexpr bool IsAmd(uint32_t id, std::span<const uint16_t> devices) {
  return (id & 0xFFFF) == kAmdVendorId && std::ranges::find(devices, id >> 16) != devices.end();
}

uint8_t ReadWindowByte(uint32_t offset) { return ReadPhysical<uint8_t>(kPciConfigWindow + offset); }

uint8_t ReadConfigByte(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& root, uint8_t bus, PciFunction at, uint8_t offset) {
  uint8_t value = 0xFF;
  if (EFI_ERROR(root.Pci.Read(&root, EfiPciIoWidthUint8,
                              EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::Address(bus, at.device, at.function, offset), 1,
                              &value)))
    return 0xFF;
  return value;
}

uint8_t SecondaryBus(PciFunction bridge) { return ReadWindowByte(bridge.ConfigOffset() + kSecondaryBusRegister); }

// The mode (the sub-class) of the SATA controller at `controller` behind `bridge`.
uint8_t ModeBehind(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& root, PciFunction bridge, PciFunction controller) {
  return ReadConfigByte(root, SecondaryBus(bridge), controller, kClassWordRegister);
}

void WriteText(uint8_t port, bool atapi, const CHAR16* format, const char* model, uint64_t whole = 0,
               uint64_t tenths = 0) {
  CHAR16* text = gPorts[port].text;
  const size_t limit = std::size(gPorts[port].text);
  size_t length = FormatUnicodeN(text, limit, u"%s", kMissingColour);
  if (port == kM2Port && !atapi) {
    length += FormatUnicodeN(text + length, limit - length, u"M.2: ");
  } else {
    length += FormatUnicodeN(text + length, limit - length, u"SATA6G_%d: ", port + 1);
  }
  length += FormatUnicodeN(text + length, limit - length, u"%s", kDescriptionColour);
  FormatUnicodeN(text + length, limit - length, format, model, whole, tenths);
}

// The first PCI node of the disk's path: the bridge (or, for some processors, the controller) on bus 0.
std::optional<PciFunction> FirstPciNode(const DevicePath* path) {
  for (const DevicePath& node : DevicePathNodes(path)) {
    if (const auto* pci = node.As<PCI_DEVICE_PATH>()) return PciFunction{pci->Device, pci->Function};
  }
  return std::nullopt;
}

enum class Scan { Next, Stop };

struct Placement {
  uint8_t mode;
  bool chipset;  // behind the chipset's bridge
};

// The chipset's own SATA controller, or nothing when its disks cannot be placed. A wrong or missing chipset driver
// ends the whole scan.
std::variant<Placement, Scan> ChipsetPlacement(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& root, const DevicePath* path);

bool OnProcessorSata(const FamilyWiring& wiring, PciFunction node) {
  switch (wiring.family) {
    case Family::Excavator: return node == kExcavatorSata;
    case Family::Zen:
    case Family::ZenApu: return node == wiring.processorBridge;
  }
  return false;
}

uint8_t ProcessorMode(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& root, const FamilyWiring& wiring) {
  switch (wiring.family) {
    case Family::Excavator: return ReadConfigByte(root, 0, kExcavatorSata, kClassWordRegister);
    case Family::Zen: return ModeBehind(root, wiring.processorBridge, {0, 2});
    case Family::ZenApu: return ModeBehind(root, wiring.processorBridge, {0, 0});
  }
  return 0;
}

// The connector of a disk, or nothing for one that is on none.
std::optional<uint8_t> PortOf(const FamilyWiring& wiring, PciFunction node, Placement placement, uint32_t channel,
                              uint32_t device) {
  uint32_t port;
  if (placement.mode == kIdeMode) {
    port = device + 2 * channel;
    if (port == 1 || port == 2) port ^= 3;
    if (node.function == 5) port += 4;
  } else {
    port = channel;
    if (placement.chipset) {
      if (channel >= std::size(kChipsetPortMap)) return std::nullopt;
      port = kChipsetPortMap[channel] - 1;
    }
    const bool m2 = !placement.chipset &&
                    ((wiring.family == Family::Excavator && port == 1) || (wiring.family == Family::Zen && port == 3) ||
                     (wiring.family == Family::ZenApu && port == 1));
    if (m2) port = kM2Port;
  }
  return port < kPortCount ? std::optional<uint8_t>(port) : std::nullopt;
}

void DescribeDisk(EFI_DISK_INFO_PROTOCOL& info, uint8_t port) {
  PoolPtr<AtaIdentifyData> identity{static_cast<AtaIdentifyData*>(PoolAllocateZero(sizeof(AtaIdentifyData)))};
  uint32_t size = sizeof(AtaIdentifyData);
  if (!identity || EFI_ERROR(info.Identify(&info, identity.get(), &size))) return;
  const auto model = identity->Model();
  if (identity->IsAtapi()) return WriteText(port, true, u"%a ATAPI", model.data());
  // To a tenth: in the makers' decimal gigabytes, and a disk under one gigabyte, where "0.0GB" would tell its size to
  // nobody, in megabytes of 2^20 bytes, as its boot option gives it beside.
  constexpr uint64_t kGigabyte = 1'000'000'000, kMegabyte = 1 << 20;
  const uint64_t bytes = identity->Bytes();
  const bool small = bytes < kGigabyte;
  const uint64_t unit = small ? kMegabyte : kGigabyte;
  WriteText(port, false, small ? u"%a (%ld.%ldMB)" : u"%a (%ld.%ldGB)", model.data(), bytes / unit,
            bytes % unit / (unit / 10));
}

const FamilyWiring* FindWiring() {
  const CpuidResult cpu = Cpuid(0x80000001);
  if (cpu.ebx >> 28 != kSocketPackage) return nullptr;
  const auto* found = std::ranges::find(kWirings, static_cast<Family>(cpu.eax & kSignatureMask), &FamilyWiring::family);
  return found == std::end(kWirings) ? nullptr : found;
}

Scan PlaceDisk(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& root, const FamilyWiring& wiring, EFI_HANDLE disk) {
  auto* info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(disk);
  const auto* path = HandleProtocol<DevicePath>(disk);
  const std::optional<PciFunction> node = FirstPciNode(path);
  if (!info || !node) return Scan::Next;

  Placement placement{};
  if (*node == wiring.chipsetBridge) {
    const auto chipset = ChipsetPlacement(root, path);
    if (const Scan* scan = std::get_if<Scan>(&chipset)) return *scan;
    placement = std::get<Placement>(chipset);
  } else if (OnProcessorSata(wiring, *node)) {
    placement = {.mode = ProcessorMode(root, wiring), .chipset = false};
  } else {
    return Scan::Next;
  }

  uint32_t channel = 0, device = 0;
  if (EFI_ERROR(info->WhichIde(info, &channel, &device))) return Scan::Next;
  if (const std::optional<uint8_t> port = PortOf(wiring, *node, placement, channel, device)) DescribeDisk(*info, *port);
  return Scan::Next;
}

std::variant<Placement, Scan> ChipsetPlacement(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& root, const DevicePath* path) {
  if (IsAhciOrNvmeController(path)) return Scan::Next;
  const auto* protocol = LocateProtocol<ChipsetInfoProtocol>();
  const ChipsetInfoRecord* chipset = protocol ? protocol->chipset : nullptr;
  // An index beyond the table names no bridge, as 0xFF does.
  if (!chipset || chipset->bridgeIndex >= std::size(kChipsetBridges) || !IsAmd(chipset->pciId, kKnownChipsets))
    return Scan::Stop;
  return Placement{.mode = ModeBehind(root, kChipsetBridges[chipset->bridgeIndex], kChipsetSata), .chipset = true};
}

}  // namespace

bool IsAhciOrNvmeController(const DevicePath* path) {
  EFI_HANDLE controller = nullptr;
  if (!path || EFI_ERROR(gBS->LocateDevicePath(&EFI_PCI_IO_PROTOCOL::kGuid, &path, &controller))) return false;
  auto* pci = HandleProtocol<EFI_PCI_IO_PROTOCOL>(controller);
  UINTN segment = 0, bus = 0, device = 0, function = 0;
  uint32_t id = 0;
  uint16_t classWord = 0;
  if (!pci || EFI_ERROR(pci->GetLocation(pci, &segment, &bus, &device, &function)) ||
      EFI_ERROR(pci->Pci.Read(pci, EfiPciIoWidthUint32, kIdRegister, 1, &id)) ||
      EFI_ERROR(pci->Pci.Read(pci, EfiPciIoWidthUint16, kClassWordRegister, 1, &classWord)))
    return false;
  if (PciFunction{static_cast<uint8_t>(device), static_cast<uint8_t>(function)} == kChipsetSata &&
      IsAmd(id, kChipsetSataControllers))
    return false;
  return classWord == kSataAhciClass || classWord == kNvmeClass;
}

EFI_STATUS CollectStoragePortInfo() {
  auto* ports = static_cast<StoragePortRecord*>(PoolAllocateZero(kPortCount * sizeof(StoragePortRecord)));
  if (!ports) return EFI_OUT_OF_RESOURCES;
  PoolFree(std::exchange(gPorts, ports));
  for (uint8_t port = 0; port < kPortCount; ++port) WriteText(port, false, u"N/A", nullptr);

  const FamilyWiring* wiring = FindWiring();
  auto* root = LocateProtocol<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>();
  if (!wiring || !root) return EFI_SUCCESS;
  for (EFI_HANDLE disk : HandlesWith<EFI_DISK_INFO_PROTOCOL>()) {
    if (PlaceDisk(*root, *wiring, disk) == Scan::Stop) break;
  }
  return EFI_SUCCESS;
}

EFI_STATUS GetStoragePortRecord(uint8_t port, const CHAR16** text) {
  *text = gPorts && port < kPortCount ? gPorts[port].text : nullptr;
  return EFI_SUCCESS;
}
