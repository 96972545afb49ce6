// The page on which the user chooses the favourite settings.
#pragma once

#include "screens/core/item_tree.h"

// Null while it is not built.
ITEM_NODE* FavouritesPageRoot();
