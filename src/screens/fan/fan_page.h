// The page on which the fans' curves are edited.
#pragma once

#include "screens/core/item_tree.h"

// Null while it is not built.
ITEM_NODE* FanPageRoot();
