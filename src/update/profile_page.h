// The page on which the user saves the settings to a USB drive and loads them back, in a format that only another
// driver knows.
#pragma once

#include "platform/partners/vendor_setup.h"
#include "screens/core/item_tree.h"

// The driver's profile callback, for the page's loads and saves.
inline constinit UserProfileCallback gProfileCallback = nullptr;

// A new page for the volumes listed now; null without memory. The caller shows it.
Ref<ITEM_NODE> ShowProfilePage();
// The folder list, which has the focus when the page opens.
const ITEM_RECORD* ProfilePageFocus();
