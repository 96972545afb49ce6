// Style tables give the items of a screen their attributes, in the lengths of a 1024 x 768 screen.
#pragma once

#include <initializer_list>

#include "screens/core/item_tree.h"

// {kOkButton, style::kDialogButton, {{Attr::X, 240}, {Attr::Y, 15}}}
struct STYLE_ENTRY {
  ItemKey key;
  AttributeList base;  // one of styles.h, or empty
  std::initializer_list<ATTRIBUTE_RECORD> own = {};
};

using StyleTable = std::span<const STYLE_ENTRY>;

// Gives every node of the subtree the first entry for its key, if there is one, and marks it for a full update.
// Attributes reach a widget when it is made, so a subtree that has widgets must be rebuilt to show them.
void ApplyStyleTable(ITEM_NODE& root, StyleTable table);

// Scales the attribute to the screen. It is left out when memory is short.
void AppendItemAttribute(ITEM_NODE& node, const ATTRIBUTE_RECORD& attribute);

// A screen's tree with its styles. Null when memory is short.
Ref<ITEM_NODE> BuildScreen(std::span<const ITEM_TABLE_ENTRY> items, StyleTable styles);
