// The settings that the user keeps at hand.
#pragma once

#include <optional>

#include "screens/engine_pages/navigation.h"

inline constexpr EFI_GUID kFavouritesGuid = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid;
inline constexpr CHAR16 kFavouritesName[] = u"MyFav";
// One byte; not 0 once the user has deleted them all, so that the default ones do not come back.
inline constexpr CHAR16 kFavouritesDeletedName[] = u"CheckFavDelAll";

// The unit of the variable "MyFav".
struct FAVORITE_RECORD {
  ControlIdentity control;
  EFI_FORM_ID pageKey;
};
static_assert(sizeof(FAVORITE_RECORD) == 6);

inline constinit Global<Vector<FAVORITE_RECORD>> gFavourites;

// Makes the board's choice the favourites, unless the user has stored some and this is no restore.
void BuildDefaultFavorites(bool restore = false);
// Reads "MyFav" once, unless the default ones were just made.
void LoadFavorites();

// Changes take effect in NVRAM only when the user saves with the save-and-reset dialog; the flag that keeps the
// defaults away is written at once. Adding one that is there already, or one too many, changes nothing.
bool AddFavorite(const ControlRecord& control);
bool RemoveFavorite(const ControlRecord& control);
void DeleteAllFavorites();
void RestoreDefaultFavorites();

// Null when its page or control is gone, or when the control only stands for a list.
ControlRecord* FindFavouriteControl(const FAVORITE_RECORD& favourite);
// Of the favourites that can be shown, in their order: the rows of the favourites tab.
Vector<ControlRecord*> FavouriteControls();
// The board's page whose tab shows the favourites.
bool IsFavouritesTabPage(const PageRecord& page);
