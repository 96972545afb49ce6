// The page on which the user chooses the favourite settings: the setup pages, the tree of each, and the favourites.
#pragma once

#include "screens/core/item_tree.h"

// Null while it is not built.
ITEM_NODE* FavouritesPageRoot();

// The menu bar's button: what F3 does, wherever the button is shown.
void OnFavoritesButton(ITEM_RECORD& button, void*);
