// QEMU's q35 chipset and the devices on it.
#include "lib/device_path.h"
#include "lib/status_codes.h"
#include "platform/efi/dxe.h"
#include "platform/efi/pci.h"
#include "platform/events.h"
#include "platform/protocol.h"
#include "virtual-board/qemu/machine.h"
#include "virtual-board/qemu/ports.h"

namespace vboard {
namespace {

// QEMU describes the PCI windows in its ACPI tables, so OVMF fetches the tables only on this signal.
constexpr EFI_GUID kRootBridgesConnectedGroup = "24A2D66F-EEDD-4086-9042-F26E4797EE69"_guid;

constexpr UINTN kLpcBridgeDevice = 0x1F;
constexpr uint32_t kLpcPowerManagementBase = 0x40;
constexpr uint32_t kLpcInterruptRoutes[] = {0x60, 0x68};  // A to D, E to H
constexpr uint16_t kPowerControlOffset = 4;
constexpr uint8_t kAcpiModeBit = 1;

constexpr uint8_t kPciInterrupts[] = {10, 10, 11, 11};
constexpr uint16_t kLevelTriggerPortHigh = 0x4D1;  // interrupts 8 to 15
constexpr uint8_t kLevelTriggered = 1 << (10 - 8) | 1 << (11 - 8);
constexpr uint8_t kFirstChipsetSlot = 25;  // from here on, pins are not rotated by the slot number

uint8_t ReadConfig(EFI_PCI_IO_PROTOCOL& pci, uint32_t offset) {
  uint8_t value = 0;
  IgnoreStatus(pci.Pci.Read(&pci, EfiPciIoWidthUint8, offset, 1, &value),
               "a failed read leaves the value that was set before it");
  return value;
}

bool IsLpcBridge(EFI_PCI_IO_PROTOCOL& pci) {
  UINTN segment, bus, device, function;
  return !EFI_ERROR(pci.GetLocation(&pci, &segment, &bus, &device, &function)) && bus == 0 &&
         device == kLpcBridgeDevice && function == 0;
}

void SetUpLpcBridge(EFI_PCI_IO_PROTOCOL& lpc) {
  LogIfFailed(lpc.Attributes(&lpc, EfiPciIoAttributeOperationEnable, EFI_PCI_DEVICE_ENABLE, nullptr),
              u"Attributes");  // the keyboard is behind it
  for (const uint32_t routes : kLpcInterruptRoutes)
    LogIfFailed(lpc.Pci.Write(&lpc, EfiPciIoWidthUint8, routes, std::size(kPciInterrupts), kPciInterrupts), u"Write");
  OutByte(kLevelTriggerPortHigh, kLevelTriggered);

  uint16_t base = 0;
  IgnoreStatus(lpc.Pci.Read(&lpc, EfiPciIoWidthUint16, kLpcPowerManagementBase, 1, &base),
               "a failed read leaves the value that was set before it");
  OutWord((base & ~1) + kPowerControlOffset, kAcpiModeBit);
}

// Each bridge on the way rotates the four pins by the slot number.
void SetInterruptLine(EFI_HANDLE device, EFI_PCI_IO_PROTOCOL& pci) {
  const uint8_t pin = ReadConfig(pci, PCI_INT_PIN_OFFSET);
  if (pin == 0) return;
  size_t route = pin - 1;
  bool onRootBus = true;
  for (const DevicePath& node : DevicePathNodes(HandleProtocol<DevicePath>(device))) {
    const auto* slot = node.As<PCI_DEVICE_PATH>();
    if (slot && !(std::exchange(onRootBus, false) && slot->Device >= kFirstChipsetSlot)) route += slot->Device;
  }
  LogIfFailed(pci.Pci.Write(&pci, EfiPciIoWidthUint8, PCI_INT_LINE_OFFSET, 1,
                            &kPciInterrupts[route % std::size(kPciInterrupts)]),
              u"Write");
}

void LockFirmware() {
  LogIfFailed(SignalEventGroup(kEndOfDxeEventGroup), u"SignalEventGroup");
  // Waking from suspend-to-RAM replays a script, which exists only if something was written to it.
  constexpr char kNote[] = "KOVA";
  if (auto* script = LocateProtocol<EFI_S3_SAVE_STATE_PROTOCOL>())
    LogIfFailed(script->Write(script, EFI_BOOT_SCRIPT_INFORMATION_OPCODE, sizeof(kNote), kNote), u"Write");
  EFI_HANDLE handle = nullptr;
  LogIfFailed(gBS->InstallProtocolInterface(&handle, &kDxeSmmReadyToLockGuid, EFI_NATIVE_INTERFACE, nullptr),
              u"Installing kDxeSmmReadyToLockGuid");
}

}  // namespace

void PreparePlatform() {
  for (EFI_HANDLE bridge : HandleList(&kPciRootBridgeIoGuid))
    LogIfFailed(gBS->ConnectController(bridge, nullptr, nullptr, false), u"ConnectController");
  for (EFI_HANDLE device : HandlesWith<EFI_PCI_IO_PROTOCOL>()) {
    auto& pci = *HandleProtocol<EFI_PCI_IO_PROTOCOL>(device);
    if (IsLpcBridge(pci)) SetUpLpcBridge(pci);
    SetInterruptLine(device, pci);
  }
  LogIfFailed(SignalEventGroup(kRootBridgesConnectedGroup), u"SignalEventGroup");
  LockFirmware();
}

void ConnectDisplayAdapters() {
  for (EFI_HANDLE device : HandlesWith<EFI_PCI_IO_PROTOCOL>())
    if (ReadConfig(*HandleProtocol<EFI_PCI_IO_PROTOCOL>(device), PCI_BASE_CLASS_OFFSET) == PCI_CLASS_DISPLAY)
      LogIfFailed(gBS->ConnectController(device, nullptr, nullptr, false), u"ConnectController");
}

void ConnectAllDevices() {
  for (EFI_HANDLE device : HandlesWith<EFI_PCI_IO_PROTOCOL>())
    LogIfFailed(gBS->ConnectController(device, nullptr, nullptr, true), u"ConnectController");
}

}  // namespace vboard
