// Finding out what has changed in the engine, and raising the dirty levels for it. A null node does nothing.
#pragma once

#include "screens/core/item_tree.h"

// Marks every text and value of the subtree.
void RefreshItemTexts(ITEM_NODE* node);
// Mark the values of the subtree's one-ofs; of its numerics and strings, and their rows.
void MarkOptionItemsDirty(ITEM_NODE* node);
void MarkNumericItemsDirty(ITEM_NODE* node);

// Evaluates an engine row's conditions, and reads its value again.
void RefreshRowConditions(ITEM_NODE* row, bool withPrompt);
// The same for all rows of an engine page, or of a page body.
void RefreshPageConditions(ITEM_NODE* node);

// Unless a dialog covers it, to which its rows must not lend their focus. Showing it again syncs it then.
void SyncCurrentPage();
// After a change in the engine: refreshes and syncs the current page. After one of language, every text of it.
void RefreshCurrentPage();

// The ticks until an engine value is read again; 0: never.
uint8_t NextCountdown(const ITEM_RECORD& record);
// One tick of the page timer for the polled values of a subtree. True when a sync is due.
bool TickItemRefresh(ITEM_NODE* node);

// The screens define these two.
// Marks the texts of the front page and the boot pages, after a change of language.
void RefreshFixedPages();
// The node itself when it is a page body, else the first such descendant that is not hidden.
ITEM_NODE* FindPageBodyNode(ITEM_NODE* node);
