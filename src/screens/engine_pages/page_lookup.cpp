#include "screens/engine_pages/page_lookup.h"

#include "engine/post/boot_flow.h"
#include "forms/records/form_tables.h"
#include "screens/advanced/advanced_mode.h"
#include "screens/core/item_refresh.h"
#include "screens/core/screen_state.h"

namespace {

constexpr EFI_GUID kRecoveryFormsetGuid = "80E1202E-2697-4264-9CC9-80762C3E5863"_guid;
constexpr EFI_FORM_ID kRecoveryPageKey = 1;

bool Is(const PageRecord& page, EFI_FORM_ID formId, const EFI_GUID& formset = kBoardFormsetGuid) {
  return page.formId == formId && FormsetOf(page).guid == formset;
}

}  // namespace

PageRecord* FindPageByKey(EFI_FORM_ID formId) { return FindPageByKeyAndGuid(formId, kBoardFormsetGuid); }

PageRecord* FindPageByKeyAndGuid(EFI_FORM_ID formId, const EFI_GUID& formset) {
  for (PageRecord* page : Pages()) {
    if (page->IsPresent() && Is(*page, formId, formset)) return page;
  }
  return nullptr;
}

ITEM_NODE* FindEnginePageNode(uint32_t pageId) {
  const ITEM_NODE* area = FindFrameItem(kPageArea);
  if (!area) return nullptr;
  for (const Ref<ITEM_NODE>& node : area->children) {
    if (node->record->page->pageId == pageId) return node.get();
  }
  return nullptr;
}

ITEM_NODE* FindEnginePageNodeByKey(EFI_FORM_ID formId) {
  const PageRecord* page = FindPageByKey(formId);
  return page ? FindEnginePageNode(page->pageId) : nullptr;
}

ITEM_NODE* FindPageBodyNode(ITEM_NODE* node) {
  if (!node || (node->record && node->record->kind == RecordKind::PageBody)) return node;
  for (const Ref<ITEM_NODE>& child : node->children) {
    if (child->element && !child->element->IsVisible()) continue;
    if (ITEM_NODE* body = FindPageBodyNode(child.get())) return body;
  }
  return nullptr;
}

bool IsShowablePage(const PageRecord& page) {
  if (!page.IsPresent() || page.pageId == kRootPage || Is(page, kTopPageKey) || Is(page, kHelperPageKey)) return false;
  return FirstSetupPage || !Is(page, kRecoveryPageKey, kRecoveryFormsetGuid);
}

bool IsTopLevelPage(const PageRecord& page) {
  const PageRecord* parent = FindPage(page.parentPageId);
  return page.parentPageId == kRootPage || !parent || Is(*parent, kTopPageKey);
}
