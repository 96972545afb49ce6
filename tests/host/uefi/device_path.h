// Device paths for tests:  DevicePath().Pci(0x1F, 2).Sata(0).Partition(1).File(u"\\EFI\\BOOT\\BOOTX64.EFI")
#pragma once

#include "platform/efi/device_path.h"
#include "tests/host/uefi/data.h"

namespace host {

class DevicePath {
 public:
  DevicePath() = default;
  // A copy; null gives the empty path.
  explicit DevicePath(const EFI_DEVICE_PATH_PROTOCOL* path);

  // Each gives this path with one more node.
  DevicePath Node(uint8_t type, uint8_t subType, const Bytes& data) const;
  template <typename T>
  DevicePath Node(const T& node) const {
    return Node(T::kType, T::kSubType, CopyBytes(&node.Header + 1, sizeof(node) - sizeof(node.Header)));
  }
  // On an empty path, the root bridge comes first.
  DevicePath Pci(uint8_t device, uint8_t function = 0) const;
  DevicePath Sata(uint16_t port) const;
  DevicePath Usb(uint8_t port) const;
  // A GPT partition whose GUID is made of its number.
  DevicePath Partition(uint8_t number) const;
  DevicePath Vendor(const EFI_GUID& guid) const;
  DevicePath File(const std::u16string& name) const;
  DevicePath FirmwareFile(const EFI_GUID& name) const;

  const EFI_DEVICE_PATH_PROTOCOL* get() const {
    return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(bytes_.data());
  }
  // With the end node.
  const Bytes& bytes() const { return bytes_; }
  size_t NodesSize() const { return bytes_.size() - sizeof(kEndOfDevicePath); }
  bool StartsWith(const DevicePath& prefix) const;
  bool operator==(const DevicePath&) const = default;

 private:
  Bytes bytes_ = ToBytes(kEndOfDevicePath);
};

}  // namespace host
