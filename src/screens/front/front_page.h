// The front page, and the two boot pages that are reached from it.
#pragma once

#include "screens/core/item_tree.h"

// Once in a run, in this order. The last one prepares the engine's boot menu, which passes the password gate.
void BuildFrontPage();
void BuildBootPage();
void BuildBootMenuListPage();

// Null while they are not built.
ITEM_NODE* FrontPageRoot();
ITEM_NODE* BootPageRoot();
ITEM_NODE* BootOptionMenuRoot();

// Makes the front page the current page, with its own record as the focused item, and shows it.
void ShowFrontPage();

// Stores the order of the front page's buttons, if the user has one.
void SaveFrontPageLayout();

// The whole BootOrder as the user has rearranged it; empty while nothing waits to be written.
inline constinit Global<Vector<uint16_t>> gPendingBootOrder;
