// The board's part in the POST logo screen: cover setup's prompt unless the board wants it, carry out a reset that
// another driver left pending, and tell the board's drivers once console input is there.
#include <utility>

#include "board/hooks/board_hooks.h"
#include "engine/logo/logo.h"
#include "engine/post/post_logo.h"
#include "engine/post/post_manager.h"
#include "forms/variables/board_item_control.h"
#include "lib/firmware_file.h"
#include "platform/efi/console.h"
#include "platform/partners/pending_reset.h"
#include "platform/protocol.h"

namespace {

constexpr EFI_GUID kConsoleInReadyGroup = "1BB13967-8B24-411B-9828-18D285A9CC4D"_guid;

// As wide as the prompt, in the prompt's place and colour, on black.
constexpr CHAR16 kPromptCover[] = u"                                                  ";
static_assert(std::size(kPromptCover) == 51);
constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL kPromptColour{0x98, 0x98, 0x98, 0};
constexpr size_t kBmpHeaderSize = 54;

bool gConsoleInSignalled = false;
EFI_EVENT gConsoleInWatch = nullptr;

bool KeepsPrompt() {
  const std::optional<BoardItemControl> control = ReadBoardItemControl();
  return !control || control->keepPostPrompt != 0;
}

EFIAPI void DoNothing(EFI_EVENT, void*) {}

EFIAPI void WaitForConsoleIn(EFI_EVENT, void*) {
  if (gConsoleInSignalled) return;
  if (gST->ConIn) {
    SignalConsoleInReady();
    gConsoleInSignalled = true;
    return;
  }
  if (gConsoleInWatch) return;  // already waiting for the console to come
  if (EFI_ERROR(gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, WaitForConsoleIn, nullptr, &gConsoleInWatch))) {
    gConsoleInWatch = nullptr;
    return;
  }
  void* registration = nullptr;
  if (EFI_ERROR(gBS->RegisterProtocolNotify(&EFI_SIMPLE_TEXT_INPUT_PROTOCOL::kGuid, gConsoleInWatch, &registration))) {
    IgnoreStatus(gBS->CloseEvent(gConsoleInWatch), "released on the way out: nothing is left to undo");
    gConsoleInWatch = nullptr;
  }
}

}  // namespace

void HidePostPromptText() {
  const PixelSize screen = GetGopResolution();
  if (screen.width == 0 || IsUhdScreen() || KeepsPrompt()) return;
  IgnoreStatus(DisplayTextImage(kPromptCover, 0, kPostPromptMargin, Placement::BottomCentre, kPromptColour, {}),
               "the screen shows what it can");
}

// Draws a black picture of the prompt's size where the engine drew the prompt.
void HidePostPromptImage() {
  if (!IsUhdScreen() || KeepsPrompt()) return;
  const FirmwareSection prompt = ReadFvRawSection(kUhdLogoFile);
  if (!prompt || prompt.size <= kBmpHeaderSize) return;
  std::fill(prompt.Bytes().begin() + kBmpHeaderSize, prompt.Bytes().end(), 0);
  const bool fit = std::exchange(LogoFit, false);
  StartLogoCollection();
  IgnoreStatus(DrawLogoImage(prompt.Bytes(), Placement::BottomCentre, 0, 0, true), "the screen shows what it can");
  StopLogoCollection();
  LogoFit = fit;
}

void ServicePendingReset() {
  auto* reset = LocateProtocol<PendingResetRecord>();
  if (!reset || reset->pending == 0) return;
  reset->pending = 0;
  gRT->ResetSystem(static_cast<EFI_RESET_TYPE>(reset->resetType), EFI_SUCCESS, 0, nullptr);
  for (;;) {
  }
}

void SignalConsoleInReady() {
  if (!gST->ConIn) {
    WaitForConsoleIn(nullptr, nullptr);
    return;
  }
  EFI_EVENT event = nullptr;
  if (EFI_ERROR(gBS->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, DoNothing, nullptr, &kConsoleInReadyGroup, &event)))
    return;
  IgnoreStatus(gBS->SignalEvent(event), "a notice to whoever listens: nothing here waits for them");
  IgnoreStatus(gBS->CloseEvent(event), "released on the way out: nothing is left to undo");
}
