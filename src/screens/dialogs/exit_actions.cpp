#include "screens/dialogs/exit_actions.h"

#include "engine/setup_calls.h"
#include "forms/screen_calls.h"
#include "screens/core/screen_state.h"
#include "screens/core/update_calls.h"
#include "screens/dialogs/confirm_dialog.h"
#include "screens/dialogs/dialog_frame.h"
#include "screens/front/save_reset_dialog.h"
#include "screens/simple/simple_mode.h"
#include "string_ids.h"

namespace {

struct EXIT_ACTION_ENTRY {
  uint8_t number;  // by which a row of the board's forms names the action
  void (*handler)();
};

constexpr EXIT_ACTION_ENTRY ExitActionTable[] = {
    {39, EnterVxFlashAction},         //
    {1, ConfirmSaveAndExit},          //
    {2, ConfirmExitWithoutSaving},    //
    {9, OpenSaveResetDialog},         //
    {10, ConfirmResetWithoutSaving},  //
    {3, ConfirmSaveValues},           //
    {4, ConfirmLoadPreviousValues},   //
    {5, ConfirmLoadDefaults},         //
    {6, ConfirmSaveUserDefaults},     //
    {7, ConfirmRestoreUserDefaults},
};

bool IsOnScreen(const ITEM_NODE* page) { return page && gScreens->pageOnScreen.get() == page; }
bool IsModeOnScreen() { return IsOnScreen(gScreens->advancedFrame) || IsOnScreen(SimpleModeRoot()); }

}  // namespace

void RunExitAction(uint8_t code) {
  for (const EXIT_ACTION_ENTRY& entry : ExitActionTable) {
    if (entry.number == code) return entry.handler();
  }
}

void OnEscapeKey() {
  if (IsOnScreen(gScreens->advancedFrame))
    return ShowConfirmDialog(EngineMessage::ExitWithoutSaving, CONFIRM_ACTION::DiscardToFrontPage);
  DismissDialog();
  ShowPageBehindDialog();
}

void OnHelpKey() {
  if (IsOnScreen(gScreens->advancedFrame))
    ShowConfirmDialog({.title = STR_KEY_HELP, .message = STR_KEY_HELP_TEXT}, CONFIRM_ACTION::Notice);
}

void OnPreviousValuesKey() {
  if (IsOnScreen(gScreens->advancedFrame)) ConfirmLoadPreviousValues();
}

void OnDefaultsKey() {
  if (IsModeOnScreen()) ConfirmLoadDefaults();
}

void OnSaveKey() {
  ApplySimpleModeBootOrder();
  if (IsModeOnScreen()) OpenSaveResetDialog();
}
