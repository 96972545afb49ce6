// From items to widgets. An item whose widget cannot be made goes without, and so do its children.
#pragma once

#include "screens/core/item_tree.h"

// The element of a new control of that type under `parent`, or null.
CElement* CreateItemWidget(ItemType type, CElement& parent);

// Makes the widgets that the subtree lacks, and gives each its id, attributes and callback. A root's goes on top of the
// main window's children. Their values follow with the next sync.
void CreateItemWidgets(ITEM_NODE& node);

// Pushes every node's value, whatever its dirty level.
void InitItemWidgets(ITEM_NODE& node);

// Takes the subtree's widgets off the screen. One that outlives this, inside its own event handler, reports no more.
void DestroyItemWidgets(ITEM_NODE& node);
