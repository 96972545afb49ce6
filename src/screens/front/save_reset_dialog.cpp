#include "screens/front/save_reset_dialog.h"

#include "forms/strings/hii_strings.h"
#include "forms/variables/leaving_setup.h"
#include "forms/variables/variable_cache.h"
#include "gui/app/application.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "lib/variables.h"
#include "screens/core/item_keys.h"
#include "screens/core/screen_state.h"
#include "screens/core/styles.h"
#include "screens/dialogs/confirm_actions.h"
#include "screens/dialogs/dialog_frame.h"
#include "screens/favourites/favourites.h"
#include "screens/front/change_list.h"
#include "screens/front/front_page.h"
#include "screens/simple/simple_mode.h"
#include "string_ids.h"

namespace {

enum ChangeDialogKey : ItemKey { kExplanation = item_keys::kSaveResetDialog.first, kLines };

constexpr size_t kMaxLines = 255;

// The lines are made when the dialog opens; a refresh of its list shows the same ones again.
constinit Global<ChangeLines> gShownLines;

ControlValue FillChangeList(const ITEM_RECORD&) {
  OptionList list;
  for (const PoolPtr<CHAR16>& line : *gShownLines) {
    if (!list.entries.Append(DuplicateString(line.get()))) break;
  }
  return list;
}

constexpr ITEM_TABLE_ENTRY kBody[] = {
    {kExplanation, kDialogRoot, ItemType::Label},
    {kLines, kDialogRoot, ItemType::ListBox, 0, {.cancel = CloseDialog, .value = FillChangeList}},
};

constexpr int32_t kListTop = 30;
constexpr int32_t kListHeight = 260;
constexpr int32_t kBodyHeight = kListTop + kListHeight + theme::kMargin;

constexpr STYLE_ENTRY kStyles[] = {
    {kExplanation, style::kBodyText, {{Attr::X, 0}, {Attr::Y, 0}, {Attr::Width, kDialogBodyWidth}}},
    {kLines,
     style::kListBox,
     {{Attr::X, 0},
      {Attr::Y, kListTop},
      {Attr::Width, kDialogBodyWidth},
      {Attr::Height, kListHeight},
      {Attr::FitRows, false}}},
};

Ref<ITEM_NODE> BuildChangeDialog(EFI_STRING_ID title, EFI_STRING_ID explanation, ChangeLines lines, DialogButton ok) {
  lines.Truncate(kMaxLines);
  if (lines.empty() && !lines.Append(GetHiiString(kEngineStrings, STR_NO_CHANGES))) return nullptr;
  *gShownLines = std::move(lines);
  const Ref<ITEM_NODE> dialog = BuildDialog({.title = title,
                                             .body = kBody,
                                             .styles = kStyles,
                                             .bodyHeight = kBodyHeight,
                                             .ok = ok,
                                             .cancel = {STR_CANCEL, CloseDialog}});
  SetItemString(FindItemNode(dialog.get(), kExplanation), explanation);
  return dialog;
}

// Favourites that were never loaded have no buffer, and the stored ones stay.
void StoreFavourites() {
  if (!gFavourites->data()) return;
  // The user is not told: the settings are saved all the same.
  LogIfFailed(WriteVariable(kFavouritesName, kFavouritesGuid, kStoredRuntimeVariable,
                            ViewBytes(gFavourites->data(), gFavourites->size() * sizeof(FAVORITE_RECORD))),
              u"Writing the favourites, \"MyFav\",");
}

// Simple mode hands its choices over before the list is made, so that the list shows what the save stores: a preset
// changes the tuning settings that it stands for.
void HandOverSimpleModeChoices() {
  if (!gScreens->currentPage || gScreens->currentPage != SimpleModeRoot()) return;
  CommitSimpleModeOcMode();
  ApplySimpleModeBootOrder();
}

// The log comes last, so that it never tells of a save that failed.
void OnSaveResetOk(ITEM_RECORD&, void*) {
  HandOverSimpleModeChoices();
  StoreFavourites();
  SaveFrontPageLayout();
  if (!SaveOrReportFailure()) return ShowPageBehindDialog();
  StorePendingChangeLog();
  SetResetOnExit(ResetReason::SavedToReset);
  CApplication::GetInstance().Quit();
}

Ref<ITEM_NODE> BuildSaveResetDialog() {
  HandOverSimpleModeChoices();
  return BuildChangeDialog(STR_SAVE_AND_RESET, STR_SAVE_AND_RESET_QUESTION, BuildChangeList(), {STR_OK, OnSaveResetOk});
}

Ref<ITEM_NODE> BuildLastModifiedDialog() {
  return BuildChangeDialog(STR_LAST_MODIFIED_TITLE, STR_LAST_MODIFIED_TEXT, LoadLastModifiedList(), {});
}

}  // namespace

void OpenSaveResetDialog() { ShowDialog(BuildSaveResetDialog(), kDialogOk); }

void OpenLastModifiedDialog() { ShowDialog(BuildLastModifiedDialog()); }
