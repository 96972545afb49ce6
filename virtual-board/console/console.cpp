#include "virtual-board/console/console.h"

#include "lib/status_codes.h"
#include "platform/efi/device_path.h"
#include "platform/events.h"
#include "platform/protocol.h"

namespace vboard {
namespace {

// OVMF's console splitter merges the keyboards whose handles carry this.
constexpr EFI_GUID kConsoleInDeviceGuid = "D3B36F2B-D551-11D4-9A46-0090273FC14D"_guid;

EFIAPI void AttachKeyboards(EFI_EVENT, void*) {
  for (EFI_HANDLE keyboard : HandlesWith<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>()) {
    if (!HandleProtocol<EFI_DEVICE_PATH_PROTOCOL>(keyboard)) continue;
    LogIfFailed(gBS->InstallProtocolInterface(&keyboard, &kConsoleInDeviceGuid, EFI_NATIVE_INTERFACE, nullptr),
                u"Installing kConsoleInDeviceGuid");
    LogIfFailed(gBS->ConnectController(keyboard, nullptr, nullptr, false), u"ConnectController");
  }
}

void AttachKeyboardsFromNowOn() {
  AttachKeyboards(nullptr, nullptr);
  Event plugged;
  LogIfFailed(plugged.WatchProtocol(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL::kGuid, AttachKeyboards), u"WatchProtocol");
  plugged.release();
}

void NameInSystemTable(EFI_HANDLE console) {
  gST->ConsoleInHandle = gST->ConsoleOutHandle = gST->StandardErrorHandle = console;
  gST->ConIn = HandleProtocol<EFI_SIMPLE_TEXT_INPUT_PROTOCOL>(console);
  gST->ConOut = gST->StdErr = HandleProtocol<EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL>(console);
  uint32_t crc = gST->Hdr.CRC32 = 0;
  IgnoreStatus(gBS->CalculateCrc32(gST, gST->Hdr.HeaderSize, &crc),
               "a checksum that cannot be computed stays zero, and only costs a comparison");
  gST->Hdr.CRC32 = crc;
}

}  // namespace

void InstallConsole(EFI_GRAPHICS_OUTPUT_PROTOCOL* display) {
  // The splitter's outputs lead nowhere, and must not be found in place of ours.
  IgnoreStatus(UninstallProtocol(gST->ConsoleOutHandle, gST->ConOut),
               "released on the way out: nothing is left to undo");
  IgnoreStatus(UninstallProtocol(gST->StandardErrorHandle, gST->StdErr),
               "released on the way out: nothing is left to undo");

  EFI_HANDLE console = nullptr;
  LogIfFailed(InstallKeyboard(console), u"InstallKeyboard");
  LogIfFailed(InstallTextOutput(console, display), u"InstallTextOutput");
  NameInSystemTable(console);
  AttachKeyboardsFromNowOn();
  LogIfFailed(InstallConsoleControl(), u"InstallConsoleControl");
}

}  // namespace vboard
