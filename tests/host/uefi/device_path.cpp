/*
 * Builds binary UEFI device paths by value: each builder returns a longer copy and leaves its own
 * object as it was. The typed builders fill in a node and pass it to Node, which puts it before
 * the end node. bytes_ therefore holds a complete path after each step, ready for get() to hand
 * out.
 */
#include "tests/host/uefi/device_path.h"

#include <algorithm>

namespace host {
namespace {

constexpr uint32_t kPciRootBridgeId = 0x0A0341D0;
constexpr uint16_t kNoPortMultiplier = 0xFFFF;
constexpr uint64_t kPartitionBlocks = 2048;
constexpr uint8_t kGuidPartitioning = 2;

}  // namespace

DevicePath::DevicePath(const EFI_DEVICE_PATH_PROTOCOL* path) {
  // Stops at the end node without copying it, since bytes_ already has one. A malformed node stops
  // the walk too, and the nodes before it are kept.
  for (; path != nullptr && !path->IsEnd() && !path->IsMalformed(); path = path->Next()) {
    *this = Node(path->Type, path->SubType, CopyBytes(path + 1, path->Length - sizeof(*path)));
  }
}

DevicePath DevicePath::Node(uint8_t type, uint8_t subType, const Bytes& data) const {
  // The length covers the header as well: a PCI node has 4 + 2 = 6 bytes.
  const auto length = static_cast<uint16_t>(sizeof(EFI_DEVICE_PATH_PROTOCOL) + data.size());
  Bytes node = ToBytes(EFI_DEVICE_PATH_PROTOCOL{type, subType, length});
  Append(node, data);
  DevicePath longer = *this;
  longer.bytes_.insert(longer.bytes_.begin() + NodesSize(), node.begin(), node.end());
  return longer;
}

DevicePath DevicePath::Pci(uint8_t device, uint8_t function) const {
  const DevicePath bus = NodesSize() != 0 ? *this : Node(ACPI_HID_DEVICE_PATH{.HID = kPciRootBridgeId, .UID = 0});
  return bus.Node(PCI_DEVICE_PATH{.Function = function, .Device = device});
}

DevicePath DevicePath::Sata(uint16_t port) const {
  return Node(SATA_DEVICE_PATH{.HBAPortNumber = port, .PortMultiplierPortNumber = kNoPortMultiplier, .Lun = 0});
}

DevicePath DevicePath::Usb(uint8_t port) const {
  return Node(USB_DEVICE_PATH{.ParentPortNumber = port, .InterfaceNumber = 0});
}

DevicePath DevicePath::Partition(uint8_t number) const {
  // Partitions lie side by side: number 3 starts at block 6144 and ends just before 8192.
  return Node(HARDDRIVE_DEVICE_PATH{.PartitionNumber = number,
                                    .PartitionStart = number * kPartitionBlocks,
                                    .PartitionSize = kPartitionBlocks,
                                    .Signature = {number},
                                    .MBRType = kGuidPartitioning,
                                    .SignatureType = kGuidPartitioning});
}

DevicePath DevicePath::Vendor(const EFI_GUID& guid) const {
  return Node(HARDWARE_DEVICE_PATH, HW_VENDOR_DP, ToBytes(guid));
}

DevicePath DevicePath::File(const std::u16string& name) const {
  return Node(MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP, ToBytes(name));
}

DevicePath DevicePath::FirmwareFile(const EFI_GUID& name) const {
  return Node(MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_FILE_DP, ToBytes(name));
}

bool DevicePath::StartsWith(const DevicePath& prefix) const {
  // The prefix's end node is left out, as a longer path has another node in that place. The size
  // test comes first and keeps the comparison inside bytes_.
  return prefix.NodesSize() <= NodesSize() &&
         std::equal(bytes_.begin(), bytes_.begin() + prefix.NodesSize(), prefix.bytes_.begin());
}

}  // namespace host
