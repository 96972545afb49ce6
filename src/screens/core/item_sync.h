// Widgets never read the engine. Whoever knows of a change raises dirty levels, and a sync pushes them.
#pragma once

#include "screens/core/item_tree.h"

// Does what the subtree's dirty levels ask for, and clears them. Null does nothing.
void SyncItemWidgets(ITEM_NODE* node);

// The pushes into one widget. UpdateItemValue does the other three too.
void UpdateItemState(ITEM_NODE& node);
void UpdateItemText(ITEM_NODE& node);
void UpdateItemFocusable(ITEM_NODE& node);
void UpdateItemValue(ITEM_NODE& node);

// What the conditions of the item's control say now; Normal for an item without one.
ControlState GetItemCondition(const ITEM_RECORD& record);
