// The node keys that each of the program's own screens takes. A key names an item within its tree: a table names an
// item's parent by its key, and FindItemNode finds the first item of a key, so the items of one tree must have keys of
// their own (the rows that a list repeats aside). Trees that never meet may take the same keys; those that are built
// into one tree must not: a dialog's own and the dialog frame's, and the advanced frame's and those of the engine pages
// in it, which share their range key by key. A new screen takes a range that is free here, and its enum of keys
// starts at the range's first. The tests' tour of setup checks every tree that it shows.
#pragma once

#include <algorithm>
#include <iterator>

#include "screens/core/item_tree.h"

struct ItemKeyRange {
  ItemKey first, last;

  constexpr bool Meets(ItemKeyRange other) const { return first <= other.last && other.first <= last; }
  constexpr bool Holds(ItemKey key) const { return first <= key && key <= last; }
};

namespace item_keys {

// Screens that are trees of their own
inline constexpr ItemKeyRange kLanguagePopup{0x2, 0x3};
inline constexpr ItemKeyRange kSearch{0xC, 0x17};
inline constexpr ItemKeyRange kFrontPage{0x100, 0x109};
inline constexpr ItemKeyRange kFavourites{0x9800, 0x9820};
inline constexpr ItemKeyRange kFanPage{0xA800, 0xE005};  // the curve's five points at its end
inline constexpr ItemKeyRange kSimpleMode{0xB800, 0xB88B};
inline constexpr ItemKeyRange kBootPage{0x10000, 0x1000B};
inline constexpr ItemKeyRange kFaqPopup{0x7836, 0x783A};
inline constexpr ItemKeyRange kUpdateUtility{0xAB800, 0xAB824};  // update/update_utility.h and update_page.cpp
inline constexpr ItemKeyRange kProfilePage{0xAB800, 0xAB816};
inline constexpr ItemKeyRange kInternetUpdate{0xAB832, 0xAB87D};

// The advanced frame, and the engine pages in it: the frame's keys, and the pages' parts among them
inline constexpr ItemKeyRange kAdvancedFrame{0x7800, 0x7835};
inline constexpr ItemKeyRange kEnginePageParts{0x781A, 0x7847};
inline constexpr ItemKeyRange kEngineRows{0x10000, 0x10022};

// The dialog frame, and the dialogs in it
inline constexpr ItemKeyRange kDialogFrame{0x1000, 0x1007};
inline constexpr ItemKeyRange kDialogs[] = {
    {0x1104, 0x1106},    // progress page
    {0x2006, 0x2013},    // password
    {0x4000, 0x400A},    // list select
    {0xA004, 0xA014},    // date and time
    {0xA005, 0xA006},    // edit box
    {0xA010, 0xA011},    // save and reset
    {0xAB82A, 0xAB82F},  // update method
};
inline constexpr ItemKeyRange kProgressPage = kDialogs[0];
inline constexpr ItemKeyRange kPasswordDialog = kDialogs[1];
inline constexpr ItemKeyRange kListSelectDialog = kDialogs[2];
inline constexpr ItemKeyRange kDateTimeDialog = kDialogs[3];
inline constexpr ItemKeyRange kEditBoxDialog = kDialogs[4];
inline constexpr ItemKeyRange kSaveResetDialog = kDialogs[5];
inline constexpr ItemKeyRange kUpdateMethodDialog = kDialogs[6];

static_assert(std::none_of(std::begin(kDialogs), std::end(kDialogs),
                           [](ItemKeyRange dialog) { return dialog.Meets(kDialogFrame); }));

}  // namespace item_keys
