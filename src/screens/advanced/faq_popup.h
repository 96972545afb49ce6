// The note that shows above "Search on FAQ" while that button is pointed at, or after it was pressed.
#pragma once

#include "screens/core/item_tree.h"

// Both modes show the one note: whichever of them is made first builds it.
void BuildSimpleFaqPopup();
void BuildAdvancedFaqPopup();

void ShowFaqPopup(ITEM_RECORD& button, void*);
void HideFaqPopup(ITEM_RECORD& button, void*);
