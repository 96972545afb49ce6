// F7: from advanced mode to simple mode and back, to the item that had the focus.
#include "screens/core/screen_state.h"
#include "screens/core/show_page.h"
#include "screens/events/screen_keys.h"
#include "screens/simple/simple_mode.h"

void OnModeToggleKey() {
  ITEM_NODE* onScreen = gScreens->pageOnScreen;
  if (!onScreen) return;
  if (onScreen == gScreens->advancedFrame.get()) {
    gScreens->advancedFocus = gScreens->focusedItem;
    ShowSimpleMode();
  } else if (onScreen == SimpleModeRoot()) {
    gScreens->currentPage = gScreens->advancedFrame;
    gScreens->focusedItem = gScreens->advancedFocus;
    ShowCurrentPage();
  }
}
