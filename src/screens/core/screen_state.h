// Where the user is. Each of these becomes null when its item is destroyed.
#pragma once

#include "gui/timing/timer_service.h"
#include "screens/core/item_tree.h"

struct ScreenState {
  // The screen that navigation last made current, to which a dialog returns, and the item to focus there.
  WeakRef<ITEM_NODE> currentPage;
  WeakRef<ITEM_RECORD> focusedItem;
  // What ShowPage last showed: the current page, or a dialog over it.
  WeakRef<ITEM_NODE> pageOnScreen;

  // Advanced mode, the engine page inside it, and the tab through which it returns to that page.
  WeakRef<ITEM_NODE> advancedFrame;
  WeakRef<ITEM_NODE> enginePage;
  WeakRef<ITEM_RECORD> advancedFocus;

  TimerId pageTimer = kNoTimer;  // ticks on the page on screen

  bool pagesRetired = false;       // a package list has gone, and has not come back so far
  bool keyboardParked = false;     // the on-screen keyboard comes back with the next screen that allows it
  bool reregister = false;         // the focus groups were cleared, so a sync puts clean items back too
  bool fixedPagesChanged = false;  // the language changed
  bool polling = true;             // false while a date or time picker is open
  bool writingValue = false;       // keeps the periodic refresh away

  bool IsInAdvancedMode() const { return currentPage && currentPage.get() == advancedFrame.get(); }
  // A dialog lies over the current page.
  bool IsCovered() const { return pageOnScreen && pageOnScreen.get() != currentPage.get(); }
  // The form id of the engine page; 0 without one.
  EFI_FORM_ID PageKey() const { return enginePage && enginePage->record->page ? enginePage->record->page->formId : 0; }
};

inline constinit Global<ScreenState> gScreens;

// The forms of the board's formset that the screens know.
inline constexpr EFI_FORM_ID kTopPageKey = 10001;
inline constexpr EFI_FORM_ID kFavouritesPageKey = 10003;
inline constexpr EFI_FORM_ID kStartPageKey = 10004;
inline constexpr EFI_FORM_ID kHelperPageKey = 10005;
inline constexpr EFI_FORM_ID kMonitorPageKey = 10013;
