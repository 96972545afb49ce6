#include "engine/startup.h"

#include "base/signal_guids.h"
#include "engine/boot/cached_orders.h"
#include "engine/browser/form_browser.h"
#include "engine/console_watch.h"
#include "engine/hooks.h"
#include "engine/passwords/password_gates.h"
#include "engine/post/boot_flow.h"
#include "engine/post/post_manager.h"
#include "engine/post/post_services.h"
#include "engine/post/sign_on.h"
#include "engine/setup_calls.h"
#include "forms/packages/all_forms.h"
#include "forms/packages/refresh_events.h"
#include "forms/questions/callbacks.h"
#include "forms/records/setup_data.h"
#include "forms/strings/hii_protocols.h"
#include "forms/strings/string_width.h"
#include "forms/variables/variable_cache.h"
#include "lib/services.h"
#include "lib/status_codes.h"
#include "lib/timeline.h"
#include "platform/protocol.h"
#include "platform/scope_exit.h"
#include "string_ids.h"
#include "textui/text_screen.h"

namespace {

constexpr EFI_STATUS_CODE_VALUE kSetupEnteredCode = 0x03050007;

constinit bool gSetupEntryAnnounced = false;

// The engine gets by without its strings: every lookup then gives null.
void RegisterEngineStrings() {
  const auto* strings = HandleProtocol<EFI_HII_PACKAGE_LIST_PROTOCOL>(gImageHandle);
  const auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  if (strings && database)
    LogIfFailed(database->NewPackageList(database, strings, nullptr, &EngineHiiHandle), u"NewPackageList");
}

void UnregisterEngineStrings() {
  const auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  if (EngineHiiHandle && database)
    IgnoreStatus(database->RemovePackageList(database, std::exchange(EngineHiiHandle, nullptr)),
                 "released on the way out: nothing is left to undo");
}

[[nodiscard]] EFI_STATUS LoadSetupData() {
  EFI_STATUS status = LocateSetupData(gImageHandle);
  if (!EFI_ERROR(status)) status = IndexSetupData();
  if (EFI_ERROR(status)) return SetupEngineCleanup(status);

  TitleRecord& titles = SetupTitleRecord();
  titles.title = STR_TITLE_LINE;
  titles.secondLine = STR_VERSION_LINE;
  titles.thirdLine = STR_THIRD_TITLE_LINE;
  return EFI_SUCCESS;
}

void InstallEngineProtocols() {
  if (EFI_ERROR(InstallProtocol(EngineProtocolHandle, &PostManager))) return;
  RemoveOtherFormBrowser();
  LogIfFailed(InstallProtocol(EngineProtocolHandle, &FormBrowser), u"Installing FormBrowser");
  LogIfFailed(InstallProtocol(EngineProtocolHandle, &ScreenChangeNotify), u"Installing ScreenChangeNotify");
}

void UninstallEngineProtocols() {
  UninstallPostServices();
  if (!EngineProtocolHandle) return;
  IgnoreStatus(UninstallProtocol(EngineProtocolHandle, &ScreenChangeNotify),
               "released on the way out: nothing is left to undo");
  IgnoreStatus(UninstallProtocol(EngineProtocolHandle, &FormBrowser),
               "released on the way out: nothing is left to undo");
  IgnoreStatus(UninstallProtocol(std::exchange(EngineProtocolHandle, nullptr), &PostManager),
               "released on the way out: nothing is left to undo");
}

[[nodiscard]] EFI_STATUS StartEngine() {
  if (const EFI_STATUS status = LocateHiiProtocols(); EFI_ERROR(status)) return status;
  LogIfFailed(AllocateTextScreens(), u"AllocateTextScreens");
  if (const EFI_STATUS status = LoadSetupData(); EFI_ERROR(status)) return status;
  MarkTimeline("setup data indexed");
  HandOrdersToCache();
  if (const EFI_STATUS status = LoadVariableCache(); EFI_ERROR(status)) return status;
  MarkTimeline("variable cache loaded");
  HookEngineInit();
  SetPostState(PostPhase::Loaded);
  InstallEngineProtocols();
  MarkTimeline("protocols installed");
  return RegisterConsoleNotifications();
}

}  // namespace

[[nodiscard]] EFI_STATUS SetupEngineEntryPoint(EFI_HANDLE imageHandle, EFI_SYSTEM_TABLE* systemTable) {
  BindServiceTables(imageHandle, gST ? gST : systemTable);
  StartTimeline();
  RegisterEngineStrings();
  MarkTimeline("strings registered");
  const EFI_STATUS status = StartEngine();
  if (EFI_ERROR(status)) {
    // The firmware unloads the image now.
    UninstallEngineProtocols();
    FreeVariableCache();
    FreeTextScreens();
    UnregisterEngineStrings();
  }
  return status;
}

[[nodiscard]] EFI_STATUS SetupEngineCleanup(EFI_STATUS status) {
  EndTextModeApplication();
  CloseRefreshEvents();
  CallAllInteractiveControls(CallbackKind::FormClose);
  FreeVariableCache();
  FreeFormsData();
  FreeGlyphWidthCache();
  ResetConsole();
  return status;
}

[[nodiscard]] EFI_STATUS RunSetup() {
  CloseBootTimerEvent();
  ScopedValue running(InSetup, true);
  PatchSignOnStrings();
  return RunGraphicalSetup(gImageHandle, gST);
}

void NotifySetupEnter() {
  if (std::exchange(gSetupEntryAnnounced, true)) return;
  IgnoreStatus(SignalProtocolEvent(kSetupEnterSignal), "a notice to whoever listens: nothing here waits for them");
  const uint32_t promptsBefore = PasswordPromptCount();
  HookEnterSetup();
  // A password prompt may have left the display in a text mode, or its box on the screen. Without one the display is
  // as setup's own setting of the mode left it, and setting the mode again would only blacken it once more.
  const bool graphical = PostState == PostPhase::EnteringSetup || PostState == PostPhase::SetupRunning;
  const bool prompted = PasswordPromptCount() != promptsBefore;
  if (graphical && EngineGraphicsOutput && (prompted || !ShowsGuiVideoMode(*EngineGraphicsOutput)))
    SelectGuiVideoMode(*EngineGraphicsOutput);
  IgnoreStatus(SignalProtocolEvent(kSetupEnterSignal), "a notice to whoever listens: nothing here waits for them");
  IgnoreStatus(ReportStatusCodeValue(EFI_PROGRESS_CODE, kSetupEnteredCode),
               "a progress or error code is a notice: nothing waits for it");
}
