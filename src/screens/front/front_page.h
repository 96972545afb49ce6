// The front page: five large buttons, which the user can drag into another order.
#pragma once

#include "screens/front/boot_pages.h"

void BuildFrontPage();
// Null while it is not built.
ITEM_NODE* FrontPageRoot();

// Makes the front page the current page, with its own record as the focused item, and shows it.
void ShowFrontPage();

// Stores the order of the front page's buttons, unless that was done since it last changed.
void SaveFrontPageLayout();
