#include "screens/advanced/tabs.h"

#include "board/info/setup_choices.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "platform/scope_exit.h"
#include "screens/advanced/advanced_mode.h"
#include "screens/core/screen_state.h"
#include "screens/core/show_page.h"
#include "screens/engine_pages/navigation.h"
#include "screens/engine_pages/page_lookup.h"
#include "screens/favourites/favourites.h"

// A tab's record has its own page, and as its data the id of the page that it shows.
namespace {

// What a tab does with the focus.
enum class TabResponse { Slide, Jump, None };

constinit TabResponse gTabResponse = TabResponse::Slide;

void OnTabActivate(ITEM_RECORD& tab, void*) {
  const TabResponse response = gTabResponse;
  if (response == TabResponse::None) return;
  gSearchTrail = {};
  const PageRecord* last = FindPage(tab.data);
  const bool shown = SwitchEnginePage(last && last->IsPresent() ? last->pageId : tab.page->pageId);
  if (shown && response == TabResponse::Slide && IsSetupByte439Clear()) SlideEnginePages();
}

// Its page's rows are the favourites, made anew whenever the list has changed (BuildFavoriteRows); otherwise it is a
// tab like the others.
void OnFavoritesTab(ITEM_RECORD& tab, void* data) { OnTabActivate(tab, data); }

ItemData TabTitle(const ITEM_RECORD& tab) {
  return tab.page->IsPresent() ? TextData(GetHiiString(tab.page->handle, tab.page->title).get()) : ItemData();
}

constexpr ITEM_TABLE_ENTRY kTabItem = {
    kTab, kTabStrip, ItemType::Button, 0, {.activate = OnTabActivate, .text = TabTitle}, ValueKind::Text};

ITEM_NODE* FindTab(const PageRecord* page) {
  const ITEM_NODE* strip = FindFrameItem(kTabStrip);
  if (!strip) return nullptr;
  for (const Ref<ITEM_NODE>& tab : strip->children) {
    if (tab->record->page == page) return tab.get();
  }
  return nullptr;
}

ITEM_NODE* TabAbove(const PageRecord* page) {
  if (gSearchTrail.active) return FindTab(FindPageByKey(kFavouritesPageKey));
  while (page && !IsTopLevelPage(*page)) page = FindPage(page->parentPageId);
  return FindTab(page);
}

}  // namespace

bool BuildAdvancedTabs(ITEM_NODE& strip) {
  for (PageRecord* page : Pages()) {
    if (!IsShowablePage(*page) || !IsTopLevelPage(*page) || (page->flags & kPageNotATab)) continue;
    const ITEM_NODE* tab = AppendItemNode(strip, MakeItem(kTabItem));
    if (!tab) return false;
    if (IsFavouritesTabPage(*page)) tab->record->on.activate = OnFavoritesTab;
    tab->record->page = page;
    tab->record->data = page->pageId;
  }
  return true;
}

bool ShowStartPage() {
  const ITEM_NODE* strip = FindFrameItem(kTabStrip);
  if (!strip || !strip->FirstChild()) return false;
  const ITEM_NODE* tab = FindTab(FindPageByKey(kStartPageKey));
  ITEM_RECORD& start = *(tab ? tab : strip->FirstChild())->record;
  start.data = start.page->pageId;

  const ScopedValue jumping(gTabResponse, TabResponse::Jump);
  gScreens->currentPage = gScreens->advancedFrame;
  gScreens->focusedItem = &start;
  ShowCurrentPage();
  // Without memory for the frame's widgets it is not on the screen, and the caller shows another page.
  return gScreens->pageOnScreen.get() == gScreens->advancedFrame.get();
}

void FocusTabByKey(EFI_FORM_ID pageKey) {
  const ScopedValue jumping(gTabResponse, TabResponse::Jump);
  FocusItem(FindTab(FindPageByKey(pageKey)));
}

void UpdateTabPageIndex(const PageRecord& page) {
  const ITEM_NODE* tab = TabAbove(&page);
  if (!tab) return;
  tab->record->data = page.pageId;
  gScreens->advancedFocus = tab->record.get();
  CElement* strip = tab->parent->element;
  if (!strip || !tab->element || strip->GetHighlight() == tab->element) return;
  strip->SetCurrentChild(tab->element);
  strip->UpdateHighlight();
}

void FocusCurrentTab() {
  const ScopedValue resting(gTabResponse, TabResponse::None);
  FocusItem(FindFrameItem(kTabStrip));
}
