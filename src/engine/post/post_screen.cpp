#include "engine/post/post_screen.h"

#include <algorithm>

#include "engine/console_watch.h"
#include "engine/hooks.h"
#include "engine/logo/logo.h"
#include "engine/passwords/passwords.h"
#include "engine/post/hot_keys.h"
#include "engine/post/post_logo.h"
#include "engine/post/post_manager.h"
#include "engine/post/post_messages.h"
#include "engine/post/sign_on.h"
#include "forms/strings/languages.h"
#include "lib/firmware_file.h"
#include "lib/status_codes.h"
#include "lib/timeline.h"
#include "platform/events.h"
#include "platform/global.h"
#include "platform/protocol.h"
#include "textui/graphics_screen.h"
#include "textui/objects/input_action.h"

namespace {

constexpr uint64_t kKeyPollPeriod = 500 * kTimerMillisecond;

constinit bool gInitialised = false;
constinit bool gStarted = false;
constinit Global<Event> gKeyTimer;
constinit bool gCheckingPasswords = false;
constinit Global<SavedGopScreen> gScreenBeforePasswords;

bool HasDisplay() { return ConsoleReadyBits & kGraphicsOutputSeen; }

// What is typed while a box waits for the user is meant for that box.
void EFIAPI OnKeyTimer(EFI_EVENT event, void* context) {
  if (!CurrentAction) HookPollPostKeys(event, context);
}

void ShrinkTextScreenToConsole() {
  if (!gST->ConOut) return;
  const TextSize console = QueryConsoleSize().value_or(kFallbackTextSize);
  CompactTextScreen(console.columns);
  SetTextSize({std::min(console.columns, TextColumns), std::min(console.rows, TextRows)});
}

void ShrinkConsoleToTextScreen() {
  const auto console = QueryConsoleSize();
  if (!console || console->columns <= TextColumns || console->rows <= TextRows) return;
  // A console without a mode of that size gets the smallest one, and the messages must follow before the rows do.
  if (!ConsoleHasMode({TextColumns, TextRows})) CompactTextScreen(kFallbackTextColumns);
  IgnoreStatus(SetTextModeForScreen(), "the console shows what it can");
}

void DrawLogoScreen() {
  SetPostState(PostPhase::LogoScreen);
  SetConsoleScreenMode(ConsoleScreenMode::Graphics);
  BlankShadowScreen();
  HookDrawPostLogo();
  PostProgressBar.visible = true;
  if (PostProgressBar.started) IgnoreStatus(SetProgressBarPosition(), "the screen shows what it can");
}

// In the top left corner of the text grid, which the console centres on the display. Gives the rows that it covers.
UINTN DrawTextScreenLogo() {
  if (!EngineGraphicsOutput) return 0;
  const FirmwareSection logo = ReadFvRawSection(kTextScreenLogoFile);
  const PixelSize screen = GetGopResolution();
  const INTN x = static_cast<INTN>(screen.width - kTextCellWidth * TextColumns) / 2;
  const INTN y = static_cast<INTN>(screen.height - kTextCellHeight * TextRows) / 2;
  PixelSize size;
  if (logo)
    IgnoreStatus(DrawLogoImage(logo.Bytes(), Placement::TopLeft, x, y, false, &size), "the screen shows what it can");
  InvalidateBootLogo();
  return (size.height + kTextCellHeight - 1) / kTextCellHeight;
}

}  // namespace

void SetConsoleScreenMode(ConsoleScreenMode mode) {
  if (PostConsoleControl) LogIfFailed(PostConsoleControl->SetMode(PostConsoleControl, mode), u"SetMode");
}

void InitPostScreen() {
  if (std::exchange(gInitialised, true)) return;
  MarkTimeline("consoles ready");
  PostConsoleControl = LocateProtocol<ConsoleControlProtocol>();
  BuildSetupLanguageList();
  QuietBoot = GetQuietBootMode() != QuietBootMode::Off;
  ShrinkTextScreenToConsole();
  WriteSignOnMessages();

  const bool showLogo = QuietBoot && HasDisplay();
  if (showLogo) DrawLogoScreen();
  if (!gST->ConOut) return;
  if (!showLogo) {
    ErasePostLogo();
    RedrawPostScreen();
  }
  HookPostScreenReady();
}

void StartPostScreen() {
  if (std::exchange(gStarted, true)) return;
  LoadBootOptionHotKeys();
  gCheckingPasswords = HasDisplay();
  const bool drew = HookCheckPostPasswords();
  gCheckingPasswords = false;
  SavedGopScreen saved = std::move(*gScreenBeforePasswords);
  if (drew) RestoreGopScreen(std::move(saved));
  if (!EFI_ERROR(gKeyTimer->CreateTimerEvent(TimerPeriodic, kKeyPollPeriod, OnKeyTimer))) gKeyTimer->Signal();
  MarkTimeline("POST screen drawn");
}

void KeepLogoScreenForPasswords() {
  if (std::exchange(gCheckingPasswords, false)) *gScreenBeforePasswords = SaveGopScreen();
}

void EFIAPI StopPostKeyTimer() { gKeyTimer->CloseTimerEvent(); }

void RedrawPostScreen() {
  if (!gST->ConOut) return;
  const bool pastPost = PostState >= PostPhase::BootMenuRequested;
  if (!pastPost) SetPostState(PostPhase::TextScreen);
  SetConsoleScreenMode(ConsoleScreenMode::Text);
  ShrinkTextScreenToConsole();
  ShrinkConsoleToTextScreen();
  ClearConsole();
  if (pastPost) return InvalidateBootLogo();
  InitPostMessageArea(DrawTextScreenLogo());
  HookPostTextScreenDrawn();
}

void ErasePostLogo() {
  ClearGopScreen();
  InvalidateBootLogo();
}
