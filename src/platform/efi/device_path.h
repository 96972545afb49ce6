// Device paths: byte-packed chains of nodes, ended by an end node.
#pragma once

#include "platform/efi/base.h"

inline constexpr uint8_t HARDWARE_DEVICE_PATH = 0x01;
inline constexpr uint8_t HW_PCI_DP = 0x01;
inline constexpr uint8_t HW_PCCARD_DP = 0x02;
inline constexpr uint8_t HW_MEMMAP_DP = 0x03;
inline constexpr uint8_t HW_VENDOR_DP = 0x04;

inline constexpr uint8_t ACPI_DEVICE_PATH = 0x02;
inline constexpr uint8_t ACPI_DP = 0x01;

inline constexpr uint8_t MESSAGING_DEVICE_PATH = 0x03;
inline constexpr uint8_t MSG_ATAPI_DP = 0x01;
inline constexpr uint8_t MSG_SCSI_DP = 0x02;
inline constexpr uint8_t MSG_FIBRECHANNEL_DP = 0x03;
inline constexpr uint8_t MSG_1394_DP = 0x04;
inline constexpr uint8_t MSG_USB_DP = 0x05;
inline constexpr uint8_t MSG_I2O_DP = 0x06;
inline constexpr uint8_t MSG_INFINIBAND_DP = 0x09;
inline constexpr uint8_t MSG_VENDOR_DP = 0x0A;
inline constexpr uint8_t MSG_MAC_ADDR_DP = 0x0B;
inline constexpr uint8_t MSG_IPv4_DP = 0x0C;
inline constexpr uint8_t MSG_IPv6_DP = 0x0D;
inline constexpr uint8_t MSG_UART_DP = 0x0E;
inline constexpr uint8_t MSG_USB_CLASS_DP = 0x0F;
inline constexpr uint8_t MSG_USB_WWID_DP = 0x10;
inline constexpr uint8_t MSG_DEVICE_LOGICAL_UNIT_DP = 0x11;
inline constexpr uint8_t MSG_SATA_DP = 0x12;
inline constexpr uint8_t MSG_ISCSI_DP = 0x13;
inline constexpr uint8_t MSG_NVME_NAMESPACE_DP = 0x17;

inline constexpr uint8_t MEDIA_DEVICE_PATH = 0x04;
inline constexpr uint8_t MEDIA_HARDDRIVE_DP = 0x01;
inline constexpr uint8_t MEDIA_CDROM_DP = 0x02;
inline constexpr uint8_t MEDIA_VENDOR_DP = 0x03;
inline constexpr uint8_t MEDIA_FILEPATH_DP = 0x04;
inline constexpr uint8_t MEDIA_PIWG_FW_FILE_DP = 0x06;
inline constexpr uint8_t MEDIA_PIWG_FW_VOL_DP = 0x07;

inline constexpr uint8_t BBS_DEVICE_PATH = 0x05;
inline constexpr uint8_t BBS_BBS_DP = 0x01;

inline constexpr uint8_t END_DEVICE_PATH_TYPE = 0x7F;
inline constexpr uint8_t END_INSTANCE_DEVICE_PATH_SUBTYPE = 0x01;
inline constexpr uint8_t END_ENTIRE_DEVICE_PATH_SUBTYPE = 0xFF;

#pragma pack(push, 1)

// The header of every node; the first node stands for the whole path.
struct EFI_DEVICE_PATH_PROTOCOL {
  static constexpr EFI_GUID kGuid = "09576E91-6D3F-11D2-8E39-00A0C969723B"_guid;

  uint8_t Type;
  uint8_t SubType;
  uint16_t Length;

  constexpr bool Is(uint8_t type, uint8_t subType) const { return Type == type && SubType == subType; }
  constexpr bool IsEnd() const { return Is(END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE); }
  constexpr bool IsMalformed() const { return Type == 0 || Length < sizeof(*this); }

  const EFI_DEVICE_PATH_PROTOCOL* Next() const {
    return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(reinterpret_cast<const uint8_t*>(this) + Length);
  }

  // This node as a Node, or null when it is of another kind or too short.
  template <class Node>
  const Node* As() const {
    return Is(Node::kType, Node::kSubType) && Length >= sizeof(Node) ? reinterpret_cast<const Node*>(this) : nullptr;
  }
};
static_assert(sizeof(EFI_DEVICE_PATH_PROTOCOL) == 4 && alignof(EFI_DEVICE_PATH_PROTOCOL) == 1);

struct PCI_DEVICE_PATH {
  static constexpr uint8_t kType = HARDWARE_DEVICE_PATH, kSubType = HW_PCI_DP;
  EFI_DEVICE_PATH_PROTOCOL Header{kType, kSubType, sizeof(PCI_DEVICE_PATH)};
  uint8_t Function;
  uint8_t Device;
};

struct VENDOR_DEVICE_PATH {
  static constexpr uint8_t kType = HARDWARE_DEVICE_PATH, kSubType = HW_VENDOR_DP;
  EFI_DEVICE_PATH_PROTOCOL Header{kType, kSubType, sizeof(VENDOR_DEVICE_PATH)};
  EFI_GUID Guid;
};

struct ACPI_HID_DEVICE_PATH {
  static constexpr uint8_t kType = ACPI_DEVICE_PATH, kSubType = ACPI_DP;
  EFI_DEVICE_PATH_PROTOCOL Header{kType, kSubType, sizeof(ACPI_HID_DEVICE_PATH)};
  uint32_t HID;
  uint32_t UID;
};

struct USB_DEVICE_PATH {
  static constexpr uint8_t kType = MESSAGING_DEVICE_PATH, kSubType = MSG_USB_DP;
  EFI_DEVICE_PATH_PROTOCOL Header{kType, kSubType, sizeof(USB_DEVICE_PATH)};
  uint8_t ParentPortNumber;
  uint8_t InterfaceNumber;
};

// A field of all ones matches any device.
struct USB_CLASS_DEVICE_PATH {
  static constexpr uint8_t kType = MESSAGING_DEVICE_PATH, kSubType = MSG_USB_CLASS_DP;
  EFI_DEVICE_PATH_PROTOCOL Header{kType, kSubType, sizeof(USB_CLASS_DEVICE_PATH)};
  uint16_t VendorId;
  uint16_t ProductId;
  uint8_t DeviceClass;
  uint8_t DeviceSubClass;
  uint8_t DeviceProtocol;
};

// The serial number follows, in UTF-16.
struct USB_WWID_DEVICE_PATH {
  static constexpr uint8_t kType = MESSAGING_DEVICE_PATH, kSubType = MSG_USB_WWID_DP;
  EFI_DEVICE_PATH_PROTOCOL Header{kType, kSubType, sizeof(USB_WWID_DEVICE_PATH)};
  uint16_t InterfaceNumber;
  uint16_t VendorId;
  uint16_t ProductId;
};

struct ATAPI_DEVICE_PATH {
  static constexpr uint8_t kType = MESSAGING_DEVICE_PATH, kSubType = MSG_ATAPI_DP;
  EFI_DEVICE_PATH_PROTOCOL Header{kType, kSubType, sizeof(ATAPI_DEVICE_PATH)};
  uint8_t PrimarySecondary;
  uint8_t SlaveMaster;
  uint16_t Lun;
};

struct SCSI_DEVICE_PATH {
  static constexpr uint8_t kType = MESSAGING_DEVICE_PATH, kSubType = MSG_SCSI_DP;
  EFI_DEVICE_PATH_PROTOCOL Header{kType, kSubType, sizeof(SCSI_DEVICE_PATH)};
  uint16_t Pun;
  uint16_t Lun;
};

struct MAC_ADDR_DEVICE_PATH {
  static constexpr uint8_t kType = MESSAGING_DEVICE_PATH, kSubType = MSG_MAC_ADDR_DP;
  EFI_DEVICE_PATH_PROTOCOL Header{kType, kSubType, sizeof(MAC_ADDR_DEVICE_PATH)};
  uint8_t MacAddress[32];
  uint8_t IfType;
};

struct SATA_DEVICE_PATH {
  static constexpr uint8_t kType = MESSAGING_DEVICE_PATH, kSubType = MSG_SATA_DP;
  EFI_DEVICE_PATH_PROTOCOL Header{kType, kSubType, sizeof(SATA_DEVICE_PATH)};
  uint16_t HBAPortNumber;
  uint16_t PortMultiplierPortNumber;
  uint16_t Lun;
};

inline constexpr uint8_t SIGNATURE_TYPE_MBR = 1;
inline constexpr uint8_t SIGNATURE_TYPE_GUID = 2;

struct HARDDRIVE_DEVICE_PATH {
  static constexpr uint8_t kType = MEDIA_DEVICE_PATH, kSubType = MEDIA_HARDDRIVE_DP;
  EFI_DEVICE_PATH_PROTOCOL Header{kType, kSubType, sizeof(HARDDRIVE_DEVICE_PATH)};
  uint32_t PartitionNumber;
  uint64_t PartitionStart;
  uint64_t PartitionSize;
  uint8_t Signature[16];
  uint8_t MBRType;
  uint8_t SignatureType;
};
static_assert(sizeof(HARDDRIVE_DEVICE_PATH) == 42);

struct MEDIA_FW_VOL_FILEPATH_DEVICE_PATH {
  static constexpr uint8_t kType = MEDIA_DEVICE_PATH, kSubType = MEDIA_PIWG_FW_FILE_DP;
  EFI_DEVICE_PATH_PROTOCOL Header{kType, kSubType, sizeof(MEDIA_FW_VOL_FILEPATH_DEVICE_PATH)};
  EFI_GUID FvFileName;
};

// An ASCII description follows.
struct BBS_BBS_DEVICE_PATH {
  static constexpr uint8_t kType = BBS_DEVICE_PATH, kSubType = BBS_BBS_DP;
  EFI_DEVICE_PATH_PROTOCOL Header{kType, kSubType, sizeof(BBS_BBS_DEVICE_PATH)};
  uint16_t DeviceType;
  uint16_t StatusFlag;
};

#pragma pack(pop)

inline constexpr EFI_DEVICE_PATH_PROTOCOL kEndOfDevicePath{END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE,
                                                           sizeof(EFI_DEVICE_PATH_PROTOCOL)};

struct EFI_DEVICE_PATH_TO_TEXT_PROTOCOL {
  static constexpr EFI_GUID kGuid = "8B843E20-8132-4852-90CC-551A4E4A7F1C"_guid;

  CHAR16*(EFIAPI* ConvertDeviceNodeToText)(const EFI_DEVICE_PATH_PROTOCOL*, BOOLEAN displayOnly, BOOLEAN shortcuts);
  CHAR16*(EFIAPI* ConvertDevicePathToText)(const EFI_DEVICE_PATH_PROTOCOL*, BOOLEAN displayOnly, BOOLEAN shortcuts);
};
