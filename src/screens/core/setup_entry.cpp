#include "screens/core/setup_entry.h"

#include "base/state.h"
#include "board/info/board_info.h"
#include "board/info/setup_choices.h"
#include "engine/hooks.h"
#include "engine/setup_calls.h"
#include "engine/startup.h"
#include "forms/packages/all_forms.h"
#include "forms/questions/callbacks.h"
#include "forms/records/form_tables.h"
#include "forms/variables/board_item_control.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/variable_cache.h"
#include "gui/app/screen_calls.h"
#include "lib/status_codes.h"
#include "lib/timeline.h"
#include "lib/variables.h"
#include "screens/advanced/advanced_mode.h"
#include "screens/advanced/tabs.h"
#include "screens/core/screen_state.h"
#include "screens/core/screen_store.h"
#include "screens/core/templates.h"
#include "screens/dialogs/editor_messages.h"
#include "screens/engine_pages/navigation.h"
#include "screens/favourites/favourites.h"
#include "screens/front/front_page.h"
#include "screens/simple/simple_mode.h"

namespace {

void NoteBoardItemControl() {
  const auto control = ReadBoardItemControl();
  if (control) gBoardItemLeftOut = control->leaveItemOut != 0;
}

[[nodiscard]] EFI_STATUS LoadFormsAndValues() {
  CurrentPageIndex = DynamicPageParentId = kRootPage;  // an earlier run's page ids mean nothing now
  if (const EFI_STATUS status = ParseAllForms(); EFI_ERROR(status)) return status;
  MarkTimeline("forms parsed");
  CallAllInteractiveControls(CallbackKind::FormOpen);
  EFI_STATUS status = LoadDefaultSets();
  if (!EFI_ERROR(status)) status = LoadVariableCache(&*StdDefaultsCache);
  if (!EFI_ERROR(status)) CallAllInteractiveControls(CallbackKind::Retrieve);
  FreeVariableSnapshot();
  MarkTimeline("cache reloaded");
  return status;
}

void ClearPendingReset() {
  uint32_t index = 0;
  const uint16_t none = 0;
  if (FindVariableByStoreId(&index)) LogIfFailed(SetVariableValue(index, 0, sizeof none, &none), u"SetVariableValue");
}

// Without memory the change list has nothing to compare with.
void TakeEntrySnapshot() {
  if (!gEntrySnapshot->Reset()) return;
  for (uint32_t index = 0; index < Variables().size(); ++index) {
    gEntrySnapshot->Replace(index, CopyOfBytes(VariableCache->Bytes(index)));
  }
}

bool BuildSetup() {
  SetEnterSetupRequested(SetupRequest::SetupEntered);
  NotifySetupEnter();
  if (EFI_ERROR(LoadFormsAndValues())) return false;
  if (!EntryLanguage[0]) std::copy_n(CurrentLanguage, sizeof EntryLanguage, EntryLanguage);
  HookSetupUiPrepare();
  HookSetupPlatformInit();
  ClearPendingReset();
  TakeEntrySnapshot();

  InitBoardInfo();
  MarkTimeline("board information");
  CreateSimpleMode();
  MarkTimeline("simple mode built");
  CreateAdvancedMode();
  MarkTimeline("advanced mode built");
  if (!ReadVariableAs<uint8_t>(kFavouritesDeletedName, kFavouritesGuid).value_or(0)) BuildDefaultFavorites();
  LoadFavorites();
  return true;
}

}  // namespace

void StartGraphicalSetup() {
  NoteBoardItemControl();
  ShowBlankPage();
  if (!gFormsParsed) gFormsParsed = BuildSetup();
  // Memory was short for the frame last time: the front page stood in, and the next entry tries again.
  if (gFormsParsed && !gScreens->advancedFrame) CreateAdvancedMode();
  if (!gFormsParsed || !ShowStartPage()) return ShowFrontPage();
  HideBlankPage();
  if (SendFormHandleList.empty() && StartsInSimpleMode()) ShowSimpleMode();
}

void BuildFixedScreens() {
  InstallEditorHost();
  BuildFrontPage();
  BuildBootPage();
  BuildBootMenuListPage();
}

void ReleaseScreens() {
  DropAllScreens();
  FreeTemplateCopies();
  gEntrySnapshot->Clear();
  *gScreens = {};
  gSearchTrail = {};
  gRequestedRow.reset();
}
