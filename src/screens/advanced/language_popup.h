// The list of languages, which opens under the language button.
#pragma once

#include "screens/core/item_tree.h"

void OnLanguageButton(ITEM_RECORD& button, void*);
