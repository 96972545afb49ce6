#include "engine/boot/shell_watch.h"

#include "engine/logo/logo.h"
#include "lib/status_codes.h"
#include "platform/efi/console.h"
#include "platform/events.h"
#include "platform/global.h"
#include "textui/graphics_screen.h"

namespace {

constexpr EFI_GUID kOldShellGuid = "47C7B223-C42A-11D2-8E57-00A0C969723B"_guid;
constexpr EFI_GUID kShellGuid = "6302D008-7F9B-4F30-87AC-60C9FEF5DA4E"_guid;
constexpr UINTN kShellTextMode = 3;

constinit Global<Event> gOldShellWatch;
constinit Global<Event> gShellWatch;

void EFIAPI OnShellStarted(EFI_EVENT, void*) {
  InvalidateBootLogo();
  ClearGopScreen();
  StopShellWatch();
  if (EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console = gST->ConOut) {
    IgnoreStatus(console->ClearScreen(console), "the console shows what it can");
    IgnoreStatus(console->EnableCursor(console, true), "the console shows what it can");
    LogIfFailed(console->SetMode(console, kShellTextMode), u"SetMode");
  }
}

}  // namespace

void StartShellWatch() {
  LogIfFailed(gOldShellWatch->WatchProtocol(kOldShellGuid, OnShellStarted), u"WatchProtocol");
  LogIfFailed(gShellWatch->WatchProtocol(kShellGuid, OnShellStarted), u"WatchProtocol");
}

void StopShellWatch() {
  gOldShellWatch->Close();
  gShellWatch->Close();
}
