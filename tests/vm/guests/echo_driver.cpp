// Logs what the board's console and pointer deliver, until Esc.
#include "platform/efi/console.h"
#include "platform/efi/graphics.h"
#include "platform/partners/key_code.h"
#include "platform/partners/pointer.h"
#include "platform/protocol.h"
#include "tests/vm/guest.h"

namespace {

void DescribeScreen() {
  auto* display = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  for (uint32_t mode = 0; mode < display->Mode->MaxMode; ++mode) {
    PoolPtr<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION> info;
    UINTN size;
    IgnoreStatus(display->QueryMode(display, mode, &size, Out(info)), "the test judges what follows, not this status");
    Log(u"echo: video mode %dx%d", info->HorizontalResolution, info->VerticalResolution);
  }
  UINTN columns, rows;
  IgnoreStatus(gST->ConOut->Reset(gST->ConOut, false), "the test judges what follows, not this status");
  IgnoreStatus(gST->ConOut->QueryMode(gST->ConOut, gST->ConOut->Mode->Mode, &columns, &rows),
               "the test judges what follows, not this status");
  for (UINTN line = 1; line <= rows; ++line)
    IgnoreStatus(gST->ConOut->OutputString(gST->ConOut, FormatUnicodeAlloc(u"line %d\r\n", line).get()),
                 "the test judges what follows, not this status");
  Log(u"echo: text %dx%d after a reset", columns, rows);
}

void EchoPointer(PointerProtocol* pointer) {
  if (EFI_ERROR(pointer->Poll(pointer))) return;
  int32_t x, y, z;
  PointerState state;
  IgnoreStatus(pointer->GetPosition(pointer, &x, &y, &z), "the test judges what follows, not this status");
  IgnoreStatus(pointer->GetState(pointer, &state), "the test judges what follows, not this status");
  Log(u"echo: pointer %d,%d state %d", x, y, state);
}

}  // namespace

EFI_STATUS GuestMain() {
  DescribeScreen();
  auto* keyboard = HandleProtocol<KeyCodeProtocol>(gST->ConsoleOutHandle);
  auto* pointer = LocateProtocol<PointerProtocol>();
  IgnoreStatus(pointer->SetRange(pointer, 0, 0, 1024, 768), "the test judges what follows, not this status");
  IgnoreStatus(pointer->SetPolling(pointer, PointerPolling::ByCaller), "the test judges what follows, not this status");
  IgnoreStatus(pointer->Stop(pointer),
               "the test judges what follows, not this status");  // as around a boot from the menu
  IgnoreStatus(pointer->SetPolling(pointer, PointerPolling::ByCaller), "the test judges what follows, not this status");
  Log(u"echo: ready");
  for (KeyCodeData key; key.scanCode != SCAN_ESC;) {
    asm volatile("hlt");
    EchoPointer(pointer);
    if (EFI_ERROR(keyboard->ReadKey(keyboard, &key))) continue;
    Log(u"echo: key scan %d character %d shift %X position %d", key.scanCode, key.unicodeChar, key.shiftState,
        key.keyPosition);
  }
  IgnoreStatus(pointer->Stop(pointer), "the test judges what follows, not this status");
  return EFI_SUCCESS;
}
