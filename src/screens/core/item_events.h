#pragma once

#include "gui/controls/base/item.h"

// The callback of every control of the screens.
void OnItemEvent(ItemId item, ItemEvent event, void* data);
