// The readings at the right of advanced mode.
#pragma once

#include "screens/core/item_tree.h"

void BuildHwMonitorPanel();
void RefreshHwMonitorStep(ITEM_RECORD& panel, void*);
