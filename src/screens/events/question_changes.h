#pragma once

#include "screens/core/item_tree.h"

// The user has activated the prompt or the value of a question. `data` is the new value, as its control reports it.
// Writes the cache, tells the driver, and shows what came of it.
void ActivateQuestion(ITEM_RECORD& record, const void* data);

// Makes the cached language the one that texts are read in. False when it was that already.
bool AdoptCachedLanguage();
