#include "engine/post/boot_flow_message.h"

#include "engine/post/boot_flow.h"
#include "engine/post/post_screen.h"
#include "platform/global.h"
#include "textui/boxes/timed_box.h"

namespace {

constinit Global<TimedBox> gBootFlowMessage;

void EFIAPI CloseBootFlowMessage(EFI_EVENT timer, void*) { gBootFlowMessage->CloseUncovered(timer); }

}  // namespace

void ShowBootFlowMessage(EFI_STRING_ID message, uint16_t seconds) {
  SetConsoleScreenMode(ConsoleScreenMode::Text);
  if (auto* console = gST->ConOut) {
    IgnoreStatus(console->Reset(console, false), "at worst a key pressed before stays to be read");
    SetTextSize(QueryConsoleSize().value_or(kFallbackTextSize));
    ClearTextScreen();
  }
  IgnoreStatus(gBootFlowMessage->Open({.handle = kEngineStrings, .message = message}, seconds, TimedBox::Screen::Leave,
                                      CloseBootFlowMessage),
               "a message that cannot be shown leaves nothing to decide");
}

void CloseBootTimerEvent() { gBootFlowMessage->Close(); }
