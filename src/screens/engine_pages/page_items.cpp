// The items of the engine's pages, which come and go with their package lists.
#include "forms/packages/dynamic_pages.h"
#include "forms/records/form_tables.h"
#include "gui/app/screen_calls.h"
#include "lib/status_codes.h"
#include "screens/advanced/advanced_mode.h"
#include "screens/core/item_values.h"
#include "screens/core/screen_state.h"
#include "screens/engine_pages/engine_rows.h"
#include "screens/engine_pages/navigation.h"
#include "screens/engine_pages/page_lookup.h"

namespace {

void OnBackRow(ITEM_RECORD&, void*) { ShowParentPage(); }

ItemData PathTitle(const ITEM_RECORD& record) { return TextData(GetFormPathTitle(record.page->pageId).get()); }

constexpr ItemBehaviour kBackBehaviour = {.activate = OnBackRow, .text = PathTitle};

constexpr ITEM_TABLE_ENTRY kPageItems[] = {
    {.key = kEnginePage, .parent = 0, .type = ItemType::Page, .kind = RecordKind::Page},
    {kEnginePageBackdrop, kEnginePage, ItemType::Image},
    {.key = kEnginePageBody, .parent = kEnginePage, .type = ItemType::VerticalList, .kind = RecordKind::PageBody},
    {kBackRow, kEnginePageBody, ItemType::Group, 0, {.rowFocus = OnBackRowFocus}},
    {kBackArrow, kBackRow, ItemType::Image},
    {kBackButton, kBackRow, ItemType::Button, 0, kBackBehaviour, ValueKind::Text},
};

// Its rows follow when it is shown.
void BuildEnginePage(ITEM_NODE& area, PageRecord& page) {
  constexpr ItemKey kOnlyBelowTabs[] = {kBackRow};
  const auto leftOut = std::span(kOnlyBelowTabs).first(IsTopLevelPage(page) ? 1 : 0);
  ITEM_NODE* node = AppendItemNode(area, BuildScreen(RemoveItemTableEntries(kPageItems, leftOut), EngineRowStyles()));
  if (node) ForEachItem(*node, [&page](ITEM_NODE& each) { each.record->page = &page; });
}

}  // namespace

void BuildEnginePages(uint32_t first, uint32_t last) {
  ITEM_NODE* area = FindFrameItem(kPageArea);
  for (uint32_t id = first; area && id < last; ++id) {
    PageRecord* page = FindPage(id);
    if (page && IsShowablePage(*page) && !FindEnginePageNode(id)) BuildEnginePage(*area, *page);
  }
}

void RetireEnginePageNode(const PageRecord& page) {
  gScreens->pagesRetired = true;
  ITEM_NODE* node = FindEnginePageNode(page.pageId);
  if (!node) return;
  // A driver that rewrites the form on screen is answering the user, who expects to stay on the row.
  if (const auto row = FocusedRowOf(*node)) gRequestedRow = row;
  RemoveItemNode(*node->parent, *node);
}

// Pages and controls keep their addresses, and a reparsed page has lost its items. What can be stale is a list of other
// drivers' pages, and only the one on screen is not expanded again before it is seen.
void RebindEnginePages() {
  gScreens->pagesRetired = false;
  RenewEnginePage();
}

// The engine waits for a removed package list until some driver is next called, but an empty frame cannot.
void ServeDeferredPageSwitch() {
  if (!gScreens->pagesRetired) return;
  LogIfFailed(FinishDynamicReparse(), u"FinishDynamicReparse");
  RebindEnginePages();
}
