// The list of languages, which opens under the language button.
#pragma once

#include "screens/core/item_tree.h"

void OnLanguageButton(ITEM_RECORD& button, void*);

void BuildLanguagePopup();
void ShowLanguagePopup();

// The item that gets the focus back when the popup closes.
const ITEM_RECORD* LanguageFocus();
