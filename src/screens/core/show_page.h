#pragma once

#include "screens/core/item_tree.h"

// Puts a screen on top of the others, making its widgets if it has none, and gives it the keys and the page timer.
// Null does nothing.
void ShowPage(ITEM_NODE* root, const ITEM_RECORD* focus = nullptr);

// Back to the current page and its focused item, as after a dialog.
void ShowCurrentPage();

// Focuses the item's control, or else the one inside it that had the focus last, or the first. False without any.
bool FocusItem(const ITEM_NODE* node);
