// What an item's control shows, and what it may be set to.
#pragma once

#include "screens/core/item_tree.h"

// Empty when the item has nothing to show. Reading a one-of whose value is none of its options puts that value right.
ItemData GetItemText(ITEM_RECORD& record);

// Holds nothing for an item without options or limits.
ControlValue GetItemNumericRange(ITEM_NODE& node);

// Reads the options of the record's one-of anew, without those that are hidden.
void LoadOptionList(ITEM_RECORD& record);

// The kind in which a numeric question's value is edited.
ValueKind NumericKindOf(const ControlRecord& control);
NumberBase NumberBaseOf(const ControlRecord& control);

// Gives a row's value node the type, kind, style and key that suit the control. False, with the node unchanged, for a
// control that shows no value. The node's record must already point at the control.
bool SetValueItemKind(ITEM_NODE& node, const ControlRecord& control);

// "Advanced\Storage Configuration". Null for the root page, and when memory is short.
PoolPtr<CHAR16> GetFormPathTitle(uint32_t pageIndex);
