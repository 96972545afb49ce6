#include "screens/dialogs/confirm_actions.h"

#include "board/info/oc_mode.h"
#include "engine/boot/boot_devices.h"
#include "engine/boot/launch.h"
#include "engine/hooks.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/exit_actions.h"
#include "forms/variables/leaving_setup.h"
#include "gui/app/application.h"
#include "lib/variables.h"
#include "platform/partners/post_manager.h"
#include "screens/core/item_refresh.h"
#include "screens/core/screen_state.h"
#include "screens/core/setup_entry.h"
#include "screens/core/show_page.h"
#include "screens/dialogs/dialog_frame.h"
#include "screens/dialogs/password_dialog.h"
#include "screens/engine_pages/navigation.h"
#include "screens/fan/fan_page.h"
#include "screens/favourites/favourites_page.h"
#include "screens/front/front_page.h"
#include "screens/simple/simple_mode.h"
#include "string_ids.h"

namespace {

bool IsInSimpleMode() { return gScreens->currentPage && gScreens->currentPage.get() == SimpleModeRoot(); }

void ShowWithRememberedFocus() {
  if (!gScreens->IsInAdvancedMode() || !gScreens->advancedFocus) return ShowCurrentPage();
  ShowPage(gScreens->currentPage, gScreens->advancedFocus);
}

void ReportFailedSave() {
  IgnoreStatus(ShowMessageIds(STR_ERROR, STR_SAVE_FAILED, kBoxOk),
               "a message that cannot be shown leaves nothing to decide");
}

// Saving

void KeepLanguage() { std::copy(std::begin(CurrentLanguage), std::end(CurrentLanguage), EntryLanguage); }

void SaveAndLeave(bool reset) {
  SaveFrontPageLayout();
  if (IsInSimpleMode()) {
    CommitSimpleModeOcMode();
    ApplySimpleModeBootOrder();
  }
  if (!SaveOrReportFailure()) return ShowCurrentPage();
  if (reset) SetResetOnExit(ResetReason::SavedToReset);
  CApplication::GetInstance().Quit();
}

void SaveAndStay() {
  if (SaveOrReportFailure()) {
    KeepLanguage();
    SetSavedSinceEntry(SaveEvent::Saved);
  }
  ShowCurrentPage();
}

void SaveAsUserDefaults() {
  EFI_ERROR(SaveUserDefaults()) ? ReportFailedSave() : KeepLanguage();
  ShowCurrentPage();
}

// Directly, as the front page also stands in when the forms could not be read. The cache must follow, or the next save
// would bring the old order back.
void WritePendingBootOrder() {
  constexpr uint32_t kAttributes =
      EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS;
  const Vector<uint16_t> order = std::move(*gPendingBootOrder);
  if (!order.empty()) {
    const ByteView bytes = ViewBytes(order.data(), order.size() * sizeof(uint16_t));
    const EFI_STATUS status = WriteVariable(u"BootOrder", kGlobalVariableGuid, kAttributes, bytes);
    EFI_ERROR(status) ? ReportFailedSave() : RefreshCachedVariable(VARIDX_BOOT_ORDER);
  }
  ShowFrontPage();
}

// Discarding

// A pending reset survives only when something was saved since entry.
void DiscardChanges() {
  IgnoreStatus(LoadPreviousValues(false),
               "its status is only that of the notice to other drivers, and the reload itself is logged");
  CacheOcmrState();
  RefreshModePageTexts();
  SetSavedSinceEntry(SaveEvent::ChangesDiscarded);
}

void DiscardAndExit() {
  DiscardChanges();
  CApplication::GetInstance().Quit();
}

void DiscardAndShowFrontPage() {
  DiscardChanges();
  LeaveSetupPages();
  ShowFrontPage();
}

void ResetWithoutSaving() {
  SetResetOnExit(ResetReason::ResetWithoutSaving);
  SetSavedSinceEntry(SaveEvent::ResetWithoutSaving);
  CApplication::GetInstance().Quit();
}

// Loading

void ReturnToStoredLanguage() {
  const ByteView stored = *StoredLanguage;
  if (stored.empty()) return;
  std::fill(std::begin(CurrentLanguage), std::end(CurrentLanguage), 0);
  std::copy_n(stored.begin(), std::min(stored.size(), sizeof CurrentLanguage - 1), CurrentLanguage);
}

// The stored tuning is that of the stored preset again, or simple mode would take it for the user's own.
void LoadPrevious() {
  IgnoreStatus(LoadPreviousValues(false),
               "its status is only that of the notice to other drivers, and the reload itself is logged");
  CacheOcmrState();
  ReturnToStoredLanguage();
  RefreshFixedPages();
  ShowWithRememberedFocus();
}

void LoadOptimizedDefaults() {
  HookLoadOptimalDefaults(*StdDefaultsCache, nullptr);
  CacheOcmrState();
  if (IsInSimpleMode()) {
    gPendingBootOrder->Clear();
    ReloadSimpleMode();
  }
  RefreshModePageTexts();
  ShowWithRememberedFocus();
}

void LoadUserDefaults() {
  RestoreUserDefaults();
  RefreshModePageTexts();
  ShowWithRememberedFocus();
}

void LaunchShell() {
  if (EFI_ERROR(BootFvFileByGuid(kShellFile)))
    IgnoreStatus(BootFilePathOnVolumes(kRemovableMediaLoader),
                 "a boot that fails returns here, and the next choice is offered");
}

void ShowBootPage() { ShowPage(BootPageRoot()); }
void ShowBootOptionMenu() { ShowPage(BootOptionMenuRoot()); }

// Unlike ShowFrontPage, this leaves the current page as it is.
void VisitFrontPage() {
  if (ITEM_NODE* front = FrontPageRoot()) ShowPage(front, front->record.get());
}

struct Buttons {
  CONFIRM_ACTION action;
  void (*ok)();
  void (*cancel)() = ShowPageBehindDialog;
};

constexpr Buttons kActions[] = {
    {CONFIRM_ACTION::SaveAndExit, [] { SaveAndLeave(false); }},
    {CONFIRM_ACTION::ExitWithoutSaving, DiscardAndExit},
    {CONFIRM_ACTION::Save, SaveAndStay},
    {CONFIRM_ACTION::LoadPreviousValues, LoadPrevious},
    {CONFIRM_ACTION::LoadDefaults, LoadOptimizedDefaults},
    {CONFIRM_ACTION::SaveUserDefaults, SaveAsUserDefaults},
    {CONFIRM_ACTION::RestoreUserDefaults, LoadUserDefaults},
    {CONFIRM_ACTION::SaveAndReset, [] { SaveAndLeave(true); }},
    {CONFIRM_ACTION::ResetWithoutSaving, ResetWithoutSaving},
    {CONFIRM_ACTION::WriteBootOrder, WritePendingBootOrder, ShowBootPage},
    {CONFIRM_ACTION::DiscardToFrontPage, DiscardAndShowFrontPage},
    {CONFIRM_ACTION::ClearPassword, ClearPasswordOfDialog, RetryPasswordDialog},
    {CONFIRM_ACTION::RetryPassword, RetryPasswordDialog},
    {CONFIRM_ACTION::Notice, ShowPageBehindDialog},
    {CONFIRM_ACTION::NothingToChoose, ShowPageBehindDialog},
    {CONFIRM_ACTION::LeaveBootOptions, VisitFrontPage, ShowBootOptionMenu},
    {CONFIRM_ACTION::LineLimit, ShowPageBehindDialog},
};

const Buttons* FindButtons(CONFIRM_ACTION action) {
  for (const Buttons& buttons : kActions) {
    if (buttons.action == action) return &buttons;
  }
  return nullptr;
}

}  // namespace

void RunConfirmedAction(CONFIRM_ACTION action) {
  const Buttons* buttons = FindButtons(action);
  if (!buttons) return LaunchShell();
  DismissDialog();
  buttons->ok();
}

void RunCancelledAction(CONFIRM_ACTION action) {
  const Buttons* buttons = FindButtons(action);
  DismissDialog();
  buttons ? buttons->cancel() : ShowFrontPage();
}

bool SaveOrReportFailure() {
  const SaveResult result = SaveAllVariables();
  if (result || result.Refused()) return !result.Refused();
  SetSavedSinceEntry(SaveEvent::PartlySaved);
  ReportFailedSave();
  return false;
}

void RefreshModePageTexts() {
  for (ITEM_NODE* page : {gScreens->advancedFrame.get(), SimpleModeRoot(), FanPageRoot(), FavouritesPageRoot()})
    RefreshItemTexts(page);
}

void RefreshShownConditions() {
  if (ITEM_NODE* page = gScreens->currentPage) RefreshPageConditions(FindPageBodyNode(page));
}
