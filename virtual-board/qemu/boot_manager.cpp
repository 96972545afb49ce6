// Takes the place of OVMF's boot manager: brings the board up, then hands the machine to the setup driver.
#include "lib/status_codes.h"
#include "platform/efi/dxe.h"
#include "platform/partners/post_manager.h"
#include "platform/protocol.h"
#include "virtual-board/boot/boot_options.h"
#include "virtual-board/console/console.h"
#include "virtual-board/console/display.h"
#include "virtual-board/fan_chip/fan_chip.h"
#include "virtual-board/log/log.h"
#include "virtual-board/network/pppoe_filter.h"
#include "virtual-board/qemu/machine.h"
#include "virtual-board/qemu/ports.h"
#include "virtual-board/stand_ins.h"

namespace vboard {
namespace {

[[noreturn]] void Halt(const CHAR16* reason) {
  IgnoreStatus(gST->ConOut->ClearScreen(gST->ConOut), "the console shows what it can");
  IgnoreStatus(gST->ConOut->OutputString(gST->ConOut, reason), "the console shows what it can");
  IgnoreStatus(
      gST->ConOut->OutputString(gST->ConOut, u"\r\nThe board cannot start. Write a sound image to its flash chip.\r\n"),
      "the console shows what it can");
  Log(u"halted: %s", reason);
  for (;;) asm volatile("hlt");
}

// In memory that stays, since an operating system reads it too. InstallConsole renews the table's checksum.
void NameFirmware() {
  constexpr CHAR16 kVendor[] = u"KOVA";
  constexpr uint32_t kRevision = 0x10000;  // 1.0
  void* vendor;
  if (EFI_ERROR(gBS->AllocatePool(EfiRuntimeServicesData, sizeof(kVendor), &vendor))) return;
  gST->FirmwareVendor = static_cast<CHAR16*>(memcpy(vendor, kVendor, sizeof(kVendor)));
  gST->FirmwareRevision = kRevision;
}

void BringUpHardware() {
  PreparePlatform();
  ConnectDisplayAdapters();
  EFI_GRAPHICS_OUTPUT_PROTOCOL* display = ClaimDisplay();
  if (const EFI_STATUS status = InstallPppoeFilter(); EFI_ERROR(status)) Log(u"PPPoE filter failed: %r", status);
  ConnectAllDevices();
  InstallConsole(display);
  Log(u"devices connected");
}

EFIAPI void RunBoard(EFI_BDS_ARCH_PROTOCOL*) {
  Log(u"board started");
  LogIfFailed(gBS->SetWatchdogTimer(0, 0, 0, nullptr), u"SetWatchdogTimer");
  ReadSwitches();
  StartImageLog();
  NameFirmware();
  BringUpHardware();

  if (EFI_ERROR(PublishBoardVolume())) Halt(u"The firmware volume is damaged.");
  StartStandIns();
  if (const EFI_STATUS status = InstallFanChipWindow(); EFI_ERROR(status)) Log(u"fan chip window failed: %r", status);
  UpdateBootOptions();
  Log(u"starting the volume's drivers");
  DispatchDrivers();

  const auto* post = LocateProtocol<PostManagerProtocol>();
  if (!post) Halt(u"The setup driver is missing or did not start.");
  for (;;) {  // POST ends only when a fast boot is called off, and a full one follows.
    Log(u"entering POST");
    Log(u"POST returned: %r", post->PostManagerHandshake());
  }
}

EFI_BDS_ARCH_PROTOCOL gBootManager{RunBoard};

}  // namespace
}  // namespace vboard

// Of all drivers, only those that the dispatcher itself needs have run by now.
[[nodiscard]] EFI_STATUS VirtualBoardEntryPoint(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  vboard::gLogSink = vboard::WriteToDebugPort;
  const EFI_STATUS status = vboard::PublishOvmfDrivers();
  if (!EFI_ERROR(status)) return InstallProtocol(&vboard::gBootManager);
  vboard::Log(u"halted: code.fd is damaged (%r)", status);
  return status;
}
