/*
 * Finds the special variable and the compare value behind a link, and from these boots an entry,
 * runs an exit action, selects a list entry or launches a file. Boots and file launches go through
 * Launch, which can refuse them, gives the screen away while they run and shows the current page
 * again afterwards.
 */
#include "screens/events/special_actions.h"

#include "base/state.h"
#include "engine/boot/launch.h"
#include "engine/boot/special_controls.h"
#include "engine/setup_calls.h"
#include "forms/questions/special_conditions.h"
#include "forms/variables/leaving_setup.h"
#include "forms/variables/variable_cache.h"
#include "screens/core/item_refresh.h"
#include "screens/core/screen_state.h"
#include "screens/core/show_page.h"
#include "screens/dialogs/confirm_dialog.h"
#include "screens/events/launch_scope.h"

namespace {

// Nothing is started on settings that need a reset, nor in a boot flow that stays in setup.
template <class Start>
void Launch(const Start& start) {
  if (ResetOnExit) return ShowConfirmDialog(EngineMessage::SaveAndReset, CONFIRM_ACTION::SaveAndReset);
  if (StayInSetup) return;
  bool started = false;
  {
    // The inner block ends this scope before the page is redrawn, so setup's video mode is set
    // again by then.
    const LaunchScope away;
    started = start();
  }
  RefreshItemTexts(gScreens->currentPage);
  ShowCurrentPage();
  if (!started) ShowConfirmDialog(EngineMessage::ShellUnderSecureBoot, CONFIRM_ACTION::Notice);
}

// The warning speaks of the shell, and the boot manager tells of an option's failure itself.
void BootNow(uint16_t entry) {
  Launch([entry] {
    IgnoreStatus(BootEntryByIndex(entry), "a boot that fails returns here, and the next choice is offered");
    return true;
  });
}

bool RunListAction(const ControlRecord& control, SpecialListKind kind, uint16_t n) {
  switch (kind) {
    case SpecialListKind::BootEntries: BootNow(n); return true;
    case SpecialListKind::ExitActions: RunExitAction(static_cast<uint8_t>(n)); return true;
    // False although the entry is selected: the caller still has the link's page to open.
    default: SelectSpecialListEntry(control, kind, n); return false;
  }
}

}  // namespace

bool RunSpecialItemAction(const ControlRecord& control) {
  const SpecialVariableRecord* variable = nullptr;
  const uint16_t n = GetConditionCompareValue(control, &variable);
  if (n == kNoCompareValue || !variable) return false;
  if (variable->flags & kSpecialListAction) return RunListAction(control, variable->kind, n);
  if (!(variable->flags & (kSpecialLaunchFile | kSpecialLaunchPaths))) return false;
  Launch([variable] { return !EFI_ERROR(LaunchSpecialFile(*variable)); });
  // True even when Launch refused or the file failed, so no page opens in its place.
  return true;
}
