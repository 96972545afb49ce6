// PCI functions and the bridges above them.
#pragma once

#include "platform/efi/base.h"

inline constexpr EFI_GUID kPciRootBridgeIoGuid = "2F707EBB-4A1A-11D4-9A38-0090273FC14D"_guid;

// In configuration space.
inline constexpr uint32_t PCI_BASE_CLASS_OFFSET = 0x0B;
inline constexpr uint32_t PCI_INT_LINE_OFFSET = 0x3C;
inline constexpr uint32_t PCI_INT_PIN_OFFSET = 0x3D;

inline constexpr uint8_t PCI_CLASS_DISPLAY = 0x03;

inline constexpr uint16_t kAmdVendorId = 0x1022;

// The processor's PCI Express configuration window: bus << 20 | device << 15 | function << 12 | register.
inline constexpr EFI_PHYSICAL_ADDRESS kPciConfigWindow = 0xF8000000;

enum EFI_PCI_IO_PROTOCOL_WIDTH : uint32_t { EfiPciIoWidthUint8, EfiPciIoWidthUint16, EfiPciIoWidthUint32 };

enum EFI_PCI_IO_PROTOCOL_ATTRIBUTE_OPERATION : uint32_t { EfiPciIoAttributeOperationEnable = 2 };
inline constexpr uint64_t EFI_PCI_DEVICE_ENABLE = 0x700;  // ports, memory and bus mastering

struct EFI_PCI_IO_PROTOCOL {
  static constexpr EFI_GUID kGuid = "4CF5B200-68B8-4CA5-9EEC-B23E3F50029A"_guid;
  using Self = EFI_PCI_IO_PROTOCOL;

  void* PollMem;
  void* PollIo;
  void* Mem[2];
  void* Io[2];
  struct {
    EFI_NODISCARD EFI_STATUS(EFIAPI* Read)(Self* self, EFI_PCI_IO_PROTOCOL_WIDTH, uint32_t offset, UINTN count,
                                           void* buffer);
    EFI_NODISCARD EFI_STATUS(EFIAPI* Write)(Self* self, EFI_PCI_IO_PROTOCOL_WIDTH, uint32_t offset, UINTN count,
                                            const void* buffer);
  } Pci;
  void* CopyMem;
  void* Map;
  void* Unmap;
  void* AllocateBuffer;
  void* FreeBuffer;
  void* Flush;
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetLocation)(Self* self, UINTN* segment, UINTN* bus, UINTN* device, UINTN* function);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Attributes)(Self* self, EFI_PCI_IO_PROTOCOL_ATTRIBUTE_OPERATION, uint64_t attributes,
                                               uint64_t* result);
};
static_assert(offsetof(EFI_PCI_IO_PROTOCOL, GetLocation) == 112);

// Configuration addresses are bus << 24 | device << 16 | function << 8 | register.
struct EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL {
  static constexpr EFI_GUID kGuid = kPciRootBridgeIoGuid;
  using Self = EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL;

  static constexpr uint64_t Address(uint8_t bus, uint8_t device, uint8_t function, uint8_t offset) {
    return uint64_t{bus} << 24 | uint64_t{device} << 16 | uint64_t{function} << 8 | offset;
  }

  EFI_HANDLE ParentHandle;
  void* PollMem;
  void* PollIo;
  void* Mem[2];
  void* Io[2];
  struct {
    EFI_NODISCARD EFI_STATUS(EFIAPI* Read)(Self* self, EFI_PCI_IO_PROTOCOL_WIDTH, uint64_t address, UINTN count,
                                           void* buffer);
    EFI_NODISCARD EFI_STATUS(EFIAPI* Write)(Self* self, EFI_PCI_IO_PROTOCOL_WIDTH, uint64_t address, UINTN count,
                                            const void* buffer);
  } Pci;
};
static_assert(offsetof(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL, Pci) == 56);
