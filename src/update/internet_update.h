// The update over the internet, started from the update utility.
#pragma once

#include "screens/core/item_tree.h"

// True when the network stack was enabled already; false when the user declined. Resets when it had to enable it.
bool EnableNetworkForUpdate();

// The internet button's activation, also of the update-method dialog.
void StartInternetUpdate(ITEM_RECORD& record, void* data);
