#include "engine/post/boot_flow_message.h"

#include "engine/post/boot_flow.h"
#include "engine/post/post_screen.h"
#include "platform/global.h"
#include "textui/boxes/timed_box.h"

namespace {

constinit Global<TimedBox> gBootFlowMessage;

}  // namespace

void ShowBootFlowMessage(EFI_STRING_ID message, uint16_t seconds) {
  SetConsoleScreenMode(ConsoleScreenMode::Text);
  if (auto* console = gST->ConOut) {
    console->Reset(console, false);
    SetTextSize(QueryConsoleSize().value_or(kFallbackTextSize));
    ClearTextScreen();
  }
  gBootFlowMessage->Open({.handle = kEngineStrings, .message = message}, seconds, TimedBox::Screen::Leave);
}

void CloseBootTimerEvent() { gBootFlowMessage->Close(); }
