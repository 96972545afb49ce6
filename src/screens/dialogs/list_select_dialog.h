// A list to choose one entry from. GuiSelectionMenu, which is built on it, is in gui/app/screen_calls.h.
#pragma once

#include <span>

#include "forms/records/records.h"
#include "gui/controls/choices/list_selection.h"
#include "platform/partners/post_manager.h"

struct LIST_SELECT_REQUEST {
  EFI_STRING_ID title = kNoString;
  EFI_STRING_ID message = kNoString;
  std::span<const PostMenuItem> entries;  // those to show
};

// Waits, and gives the index of the entry that was activated; gListSelectMade tells whether one was. Without entries
// it leaves an error message on the screen and does not wait. All strings are of `strings`.
uint16_t RunListSelectDialog(EFI_HII_HANDLE strings, const LIST_SELECT_REQUEST& request);
