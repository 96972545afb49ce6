// Advanced mode's tabs: one for each top-level page. A tab shows its page as soon as it gets the focus.
#pragma once

#include "screens/core/item_tree.h"

// Appends them to the strip, without styles. False when memory ran short before every tab was made.
bool BuildAdvancedTabs(ITEM_NODE& strip);

// Makes the frame the current page and shows it on the start tab; without that one, on the first. False without tabs,
// or when memory was short for the frame's widgets.
bool ShowStartPage();

// Gives the tab the focus, and shows its page without a slide.
void FocusTabByKey(EFI_FORM_ID pageKey);

// Lights the tab that the page lies under, and makes that tab return to the page.
void UpdateTabPageIndex(const PageRecord& page);
// For a page that has nothing to focus.
void FocusCurrentTab();
