#include "screens/engine_pages/navigation.h"

#include "forms/records/form_tables.h"
#include "gui/app/application.h"
#include "gui/controls/containers/page_container.h"
#include "gui/keyboard/on_screen_keyboard.h"
#include "screens/advanced/advanced_mode.h"
#include "screens/advanced/tabs.h"
#include "screens/core/item_refresh.h"
#include "screens/core/item_sync.h"
#include "screens/core/screen_state.h"
#include "screens/core/setup_entry.h"
#include "screens/core/show_page.h"
#include "screens/core/widgets.h"
#include "screens/dialogs/confirm_dialog.h"
#include "screens/engine_pages/engine_rows.h"
#include "screens/engine_pages/page_lookup.h"

namespace {

constinit Global<WeakRef<ITEM_NODE>> gPreviousPage;

CPageContainer* ContainerOf(const ITEM_NODE* page) {
  return page ? WidgetOf<CPageContainer>(page->element.get()) : nullptr;
}

// The row that a jump to a setting asked for, on this page; the request is used up either way.
ITEM_NODE* FindRequestedRowElement(ITEM_NODE& page) {
  const auto wanted = std::exchange(gRequestedRow, std::nullopt);
  const ITEM_NODE* body = FindPageBodyNode(&page);
  if (!wanted || !body || wanted->pageId != page.record->page->pageId) return nullptr;
  for (const Ref<ITEM_NODE>& row : body->children) {
    const ControlRecord* control = row->record->control;
    if (control && ControlIdentity::Of(*control) == wanted->control) return row.get();
  }
  return nullptr;
}

// Behind a dialog the page only waits for the frame's return.
void FillAndFocus(ITEM_NODE& page) {
  const Ref row(FindRequestedRowElement(page));
  if (gScreens->IsInAdvancedMode()) gScreens->focusedItem = (row ? *row : page).record.get();
  if (gScreens->pageOnScreen != gScreens->advancedFrame) return;
  SyncItemWidgets(&page);
  if (!FocusItem(row.get()) && !FocusItem(&page)) FocusCurrentTab();
}

void FollowSearchTrail() {
  const bool back = std::exchange(gSearchTrail.goingBack, false);
  if (!gSearchTrail.active) return;
  if (!back) ++gSearchTrail.depth;
  if (back && gSearchTrail.depth > 0) --gSearchTrail.depth;
}

const PageRecord* PageBehind(const PageRecord& page) {
  if (gSearchTrail.active && gSearchTrail.depth == 1) return FindPageByKey(kFavouritesPageKey);
  const PageRecord* parent = IsTopLevelPage(page) ? nullptr : FindPage(page.parentPageId);
  return parent && IsShowablePage(*parent) ? parent : nullptr;
}

// All of a switch but the values and the focus.
ITEM_NODE* PlaceEnginePage(uint32_t pageId) {
  FinishPageSlides();
  BuildEnginePages(pageId, pageId + 1);
  const WeakRef<ITEM_NODE> page = FindEnginePageNode(pageId);
  if (!page) return nullptr;
  *gPreviousPage = std::exchange(gScreens->enginePage, page);
  CurrentPageIndex = pageId;
  SyncPageRows(*Ref(page.get()));  // which may call a driver, and that one may remove its forms
  if (!page) return nullptr;

  HideEnginePages();
  RefreshItemTexts(page);
  CreateItemWidgets(*page);
  if (!page->element) return nullptr;
  page->element->SetVisible(true);
  page->element->BringToFront();
  UpdateTabPageIndex(*page->record->page);
  return page;
}

}  // namespace

std::optional<RowRequest> FocusedRowOf(ITEM_NODE& page) {
  const ITEM_RECORD* focused = gScreens->focusedItem;
  if (!FindItemNodeByRecord(focused, &page) || !focused->control) return std::nullopt;
  return RowRequest{page.record->page->pageId, ControlIdentity::Of(*focused->control)};
}

ITEM_NODE* SwitchEnginePage(uint32_t pageId) {
  const WeakRef<ITEM_NODE> page = PlaceEnginePage(pageId);
  if (page) FillAndFocus(*Ref(page.get()));
  return page;
}

void RenewEnginePage() {
  if (!gScreens->enginePage) return;
  const auto focusedRow = FocusedRowOf(*gScreens->enginePage);
  const Ref page(PlaceEnginePage(gScreens->enginePage->record->page->pageId));
  if (!page) return;
  if (FindItemNodeByRecord(gScreens->focusedItem, page.get())) return SyncCurrentPage();
  if (!gRequestedRow) gRequestedRow = focusedRow;
  FillAndFocus(*page);
}

void ShowEnginePage(uint32_t pageIndex) {
  const PageRecord* page = FindPage(pageIndex);
  if (!page || !IsShowablePage(*page)) return;
  if (pageIndex != CurrentPageIndex) FollowSearchTrail();
  SwitchEnginePage(pageIndex);
}

void OpenEnginePage(ITEM_NODE* pageNode) {
  if (pageNode) OpenEnginePageByKey(pageNode->record->page->pageId);
}

void OpenEnginePageByKey(uint32_t pageId) {
  if (!gScreens->advancedFrame) return;
  gScreens->currentPage = gScreens->advancedFrame;
  ShowEnginePage(pageId);
  ShowCurrentPage();
}

void HideEnginePages() {
  const ITEM_NODE* area = FindFrameItem(kPageArea);
  if (!area) return;
  for (const Ref<ITEM_NODE>& page : area->children) {
    if (page->element && page.get() != gScreens->enginePage) page->element->SetVisible(false);
  }
}

void FinishPageSlides() {
  for (const ITEM_NODE* page : {gPreviousPage->get(), gScreens->enginePage.get()}) {
    if (CPageContainer* container = ContainerOf(page)) container->FinishSlide();
  }
}

void SlideEnginePages() {
  CPageContainer *outgoing = ContainerOf(*gPreviousPage), *incoming = ContainerOf(gScreens->enginePage);
  if (!outgoing || !incoming || outgoing == incoming) return;
  outgoing->SetFadeOut();
  outgoing->PrepareSlide();
  incoming->PrepareSlide();

  // The first step, or the page would be seen once at its goal.
  CApplication& application = CApplication::GetInstance();
  if (!application.IsAnimating()) return;
  application.SetAnimating(false);
  application.RunPhase(Phase::Animate);
}

bool ShowParentPage() {
  const PageRecord* page = FindPage(CurrentPageIndex);
  const PageRecord* behind = page ? PageBehind(*page) : nullptr;
  if (!behind) return false;
  gSearchTrail.goingBack = true;
  ShowEnginePage(behind->pageId);
  return true;
}

void OnFrameCancel(ITEM_RECORD&, void*) {
  if (!ShowParentPage()) ConfirmExitWithoutSaving();
}

EFI_STATUS NavigateBack() {
  if (!FindEnginePageNode(CurrentPageIndex) || ShowParentPage()) return EFI_UNSUPPORTED;
  ShowConfirmDialog(EngineMessage::ExitWithoutSaving, CONFIRM_ACTION::DiscardToFrontPage);
  return EFI_SUCCESS;
}

void LeaveSetupPages() {
  if (IsOnScreenKeyboardShown()) HideOnScreenKeyboard();
  if (std::string_view(EntryLanguage) == CurrentLanguage) return;
  std::copy_n(EntryLanguage, sizeof CurrentLanguage, CurrentLanguage);
  RefreshFixedPages();
}
