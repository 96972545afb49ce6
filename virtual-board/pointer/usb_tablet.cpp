/*
 * Feeds the pointer driver from QEMU's USB tablets. The driver calls ListenToTablets when polling
 * starts and stops; that starts or ends an interrupt transfer on each tablet found, and OnReport
 * passes what arrives to QueueTabletReport.
 */
#include "lib/status_codes.h"
#include "platform/bytes.h"
#include "platform/efi/usb.h"
#include "platform/protocol.h"
#include "virtual-board/pointer/pointer.h"

namespace vboard {
namespace {

constexpr uint16_t kQemuVendor = 0x0627;
constexpr uint8_t kHumanInterfaceClass = 3;
constexpr uint8_t kNoBootProtocol = 0;  // QEMU's keyboard and mouse have one

// The checks run in this order because a descriptor may be looked at only after its read
// succeeded.
bool IsTablet(EFI_USB_IO_PROTOCOL* usb) {
  EFI_USB_DEVICE_DESCRIPTOR device;
  EFI_USB_INTERFACE_DESCRIPTOR interface;
  return !EFI_ERROR(usb->UsbGetDeviceDescriptor(usb, &device)) && device.IdVendor == kQemuVendor &&
         !EFI_ERROR(usb->UsbGetInterfaceDescriptor(usb, &interface)) &&
         interface.InterfaceClass == kHumanInterfaceClass && interface.InterfaceSubClass == kNoBootProtocol;
}

EFIAPI EFI_STATUS OnReport(void* data, UINTN size, void*, uint32_t errors) {
  if (errors) return EFI_DEVICE_ERROR;
  if (const auto report = ReadAt<TabletReport>(ViewBytes(data, size), 0)) QueueTabletReport(*report);
  return EFI_SUCCESS;
}

void ListenToTablets(bool on) {
  // Handles are looked up anew on each call, so no list of tablets is kept. One that fails is
  // logged or passed over, and the rest still get their turn.
  for (EFI_HANDLE handle : HandlesWith<EFI_USB_IO_PROTOCOL>()) {
    auto* usb = HandleProtocol<EFI_USB_IO_PROTOCOL>(handle);
    EFI_USB_ENDPOINT_DESCRIPTOR endpoint;
    if (!IsTablet(usb) || EFI_ERROR(usb->UsbGetEndpointDescriptor(usb, 0, &endpoint))) continue;
    LogIfFailed(usb->UsbAsyncInterruptTransfer(usb, endpoint.EndpointAddress, on, endpoint.Interval,
                                               endpoint.MaxPacketSize, OnReport, nullptr),
                u"UsbAsyncInterruptTransfer");
  }
}

}  // namespace

[[nodiscard]] EFI_STATUS InstallTabletPointer() { return InstallPointer(ListenToTablets); }

}  // namespace vboard
