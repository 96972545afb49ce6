// Finding the engine's pages, and their items in advanced mode. Each search gives null when nothing matches.
#pragma once

#include "screens/core/item_tree.h"

// Of the board's own formset.
PageRecord* FindPageByKey(EFI_FORM_ID formId);
PageRecord* FindPageByKeyAndGuid(EFI_FORM_ID formId, const EFI_GUID& formset);

// A page has items only once it was built.
ITEM_NODE* FindEnginePageNode(uint32_t pageId);
ITEM_NODE* FindEnginePageNodeByKey(EFI_FORM_ID formId);

// False for the pages that only organise the others, and for the recovery page unless the boot flow asks for a page.
bool IsShowablePage(const PageRecord& page);
// Whether the page hangs directly under the board's top page, or under none.
bool IsTopLevelPage(const PageRecord& page);
