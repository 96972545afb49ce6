#include "screens/advanced/advanced_mode.h"

#include "forms/ifr/opcode_fields.h"
#include "forms/questions/special_conditions.h"
#include "forms/records/form_tables.h"
#include "lib/text.h"
#include "screens/advanced/faq_popup.h"
#include "screens/advanced/language_popup.h"
#include "screens/advanced/menu_tooltips.h"
#include "screens/advanced/monitor_panel.h"
#include "screens/advanced/tabs.h"
#include "screens/core/item_sync.h"
#include "screens/core/screen_state.h"
#include "screens/core/screen_store.h"
#include "screens/core/setup_entry.h"
#include "screens/dialogs/exit_actions.h"
#include "screens/engine_pages/navigation.h"
#include "screens/events/screen_keys.h"
#include "screens/favourites/favourites_page.h"
#include "screens/front/date_time_dialog.h"
#include "screens/front/save_reset_dialog.h"
#include "screens/search/search.h"
#include "string_ids.h"

namespace {

using enum ItemType;

// For a button that does what a function key does.
template <void (*Action)()>
void Run(ITEM_RECORD&, void*) {
  Action();
}

constexpr ItemBehaviour kLanguageBehaviour = Explained<STR_LANGUAGE_TIP, false>(OnLanguageButton);
constexpr ItemBehaviour kFavouritesBehaviour = Explained<STR_FAVOURITES_TIP, false>(OnFavoritesButton);
constexpr ItemBehaviour kHotKeysBehaviour = Explained<STR_HOT_KEYS_TIP, true>(Run<OnHelpKey>);
constexpr ItemBehaviour kSearchBehaviour = Explained<STR_SEARCH_TITLE, true>(OnSearchButton);
constexpr ItemBehaviour kFanControlBehaviour = Explained<STR_FAN_CONTROL_TIP, false>(Run<OnFanControlKey>);
constexpr ItemBehaviour kFaqBehaviour = {.activate = ShowFaqPopup, .hoverIn = ShowFaqPopup, .hoverOut = HideFaqPopup};

// Tab goes round the parts that have something to focus, in this order.
constexpr ITEM_TABLE_ENTRY kItems[] = {
    {kAdvancedFrame, 0, Page, 0, {.cancel = OnFrameCancel}},
    {kFrameBackground, kAdvancedFrame, Page},
    {kFrameFooter, kFrameBackground, Image},
    {kHelpRule, kFrameBackground, Image},
    {kTabRule, kFrameBackground, Image},
    {kFrameVersionLine, kAdvancedFrame, Label, STR_VERSION_LINE},

    {kSetupArea, kAdvancedFrame, SetupPage},
    {kTabStrip, kSetupArea, HorizontalList},
    {kPageArea, kSetupArea, Page},
    {kHelpIcon, kSetupArea, Image},
    {kHelpLine, kSetupArea, Label},

    {kTopBar, kAdvancedFrame, Page},
    {kFrameWordmark, kTopBar, Image},
    {kFrameTitle, kTopBar, Image},
    {kTopBarRule, kTopBar, Image},
    {kFrameClockPanel, kTopBar, Page},
    {kFrameClock, kFrameClockPanel, Clock, 0, {.activate = Run<OpenDateTimeDialog>}},
    {kMenuBar, kTopBar, HorizontalList},
    {kLanguageButton, kMenuBar, Button, STR_LANGUAGE_BUTTON, kLanguageBehaviour},
    {kFavouritesButton, kMenuBar, Button, STR_FAVOURITES_BUTTON, kFavouritesBehaviour},
    {kFanControlButton, kMenuBar, Button, STR_FAN_CONTROL_BUTTON, kFanControlBehaviour},
    {kHotKeysButton, kMenuBar, Button, STR_HOT_KEYS_BUTTON, kHotKeysBehaviour},
    {kSearchButton, kMenuBar, Button, STR_SEARCH_BUTTON, kSearchBehaviour},

    {kBottomBar, kAdvancedFrame, Group},
    {kLastModifiedButton, kBottomBar, Button, STR_LAST_MODIFIED_BUTTON, {.activate = Run<OpenLastModifiedDialog>}},
    {kBottomBarRule, kBottomBar, Image},
    {kSimpleModeButton, kBottomBar, Button, STR_SIMPLE_MODE_BUTTON, {.activate = Run<OnModeToggleKey>}},
    {kBottomBarRule, kBottomBar, Image},
    {kFaqButton, kBottomBar, Button, STR_FAQ_BUTTON, kFaqBehaviour},

    {kMonitorPanel, kAdvancedFrame, Page, 0, {.tick = RefreshHwMonitorStep}},
    {kMonitorGroups, kMonitorPanel, Group},
    {kMonitorHeading, kMonitorGroups, Group},
    {kMonitorIcon, kMonitorHeading, Image},
    {kMonitorTitle, kMonitorHeading, Label, STR_HARDWARE_MONITOR},
};

void BuildAdvancedFrame() {
  constexpr ItemKey kBoardItem[] = {kFrameWordmark};
  const Ref<ITEM_NODE> root =
      BuildItemTree(RemoveItemTableEntries(kItems, std::span(kBoardItem).first(gBoardItemLeftOut ? 1 : 0)));
  if (!root) return;
  FindItemNode(root.get(), kSetupArea)->activatable = true;  // it reports which item has the focus
  if (!BuildAdvancedTabs(*FindItemNode(root.get(), kTabStrip))) return;
  ApplyStyleTable(*root, AdvancedFrameStyles());
  gScreens->advancedFrame = KeepScreen(root);
}

bool ListsDynamicPages(const PageRecord& page) {
  const auto controls = PageControls(page);
  return std::any_of(controls.begin(), controls.end(), [](const ControlRecord* control) {
    const SpecialVariableRecord* list = nullptr;
    return control->condition && GetConditionCompareValue(*control, &list) == kTemplateCompareValue && list &&
           list->kind == SpecialListKind::DynamicPages;
  });
}

// Other drivers' top pages hang under the page that lists them.
void AdoptDynamicPages() {
  const auto pages = Pages();
  const auto host = std::find_if(pages.begin(), pages.end(), [](PageRecord* page) { return ListsDynamicPages(*page); });
  if (host == pages.end()) return;
  DynamicPageParentId = (*host)->pageId;
  for (PageRecord* page : pages) {
    if ((page->flags & kPageDynamic) && page->parentPageId == kRootPage) SetPageParent(*page, DynamicPageParentId);
  }
}

// The row whose help the line shows, so that a new language can be shown there too.
struct HelpSource {
  WeakRef<ITEM_RECORD> row;
  void (*show)(ITEM_RECORD&, void*) = nullptr;
};
constinit Global<HelpSource> gHelpSource;

// Null empties the line.
void ShowHelp(PoolPtr<CHAR16> help) {
  ITEM_NODE* line = FindFrameItem(kHelpLine);
  if (!line) return;
  SetItemLabel(line, help ? std::move(help) : DuplicateString(u""));
  SyncItemWidgets(line);
}

}  // namespace

// A page gets its items and widgets when it is first shown, which keeps entering setup quick.
void CreateAdvancedMode() {
  AdoptDynamicPages();
  BuildAdvancedFrame();
  BuildAdvancedFaqPopup();
  BuildHwMonitorPanel();
}

ITEM_NODE* FindFrameItem(FrameKey key) { return FindItemNode(gScreens->advancedFrame, key); }

void OnRowFocus(ITEM_RECORD& row, void* leaving) {
  if (!row.control) return;
  *gHelpSource = leaving ? HelpSource{} : HelpSource{&row, OnRowFocus};
  const ControlRecord& control = *row.control;
  const EFI_STRING_ID id = leaving || !control.handle ? kNoString : GetHelpStringId(control.opcode);
  ShowHelp(id == kNoString || id == 0 ? nullptr : GetHiiString(control.handle, id));
}

void RenewHelpLine() {
  const HelpSource source = *gHelpSource;
  if (ITEM_RECORD* row = source.row.get(); row && source.show) source.show(*row, nullptr);
}

void OnBackRowFocus(ITEM_RECORD& row, void* leaving) {
  *gHelpSource = leaving ? HelpSource{} : HelpSource{&row, OnBackRowFocus};
  ShowHelp(leaving ? nullptr : GetHiiString(kEngineStrings, STR_BACK_ROW_HELP));
}
