// Everything that the screens show is first a tree of items, and only then widgets.
#pragma once

#include "forms/ifr/option_list.h"
#include "forms/records/records.h"
#include "gui/controls/base/control.h"

struct ITEM_RECORD;

// Names an item within its screen, and selects its style. Each screen has an enum of them.
using ItemKey = uint32_t;

// `data` is that of the control's event; each control's header says what it points to.
using ItemHandler = void (*)(ITEM_RECORD& record, void* data);

// What an item of the program's own screens does. Any member may be null.
struct ItemBehaviour {
  ItemHandler activate = nullptr;  // also: a value was entered
  ItemHandler cancel = nullptr;
  ItemHandler key = nullptr;  // in place of the function keys
  ItemHandler tick = nullptr;
  ItemHandler rowFocus = nullptr;  // of a group: without data when the focus comes, with data when it goes
  ItemHandler focusIn = nullptr;
  ItemHandler focusOut = nullptr;
  ItemHandler hoverIn = nullptr;
  ItemHandler hoverOut = nullptr;
  ItemHandler editingBegins = nullptr;

  ItemData (*text)(const ITEM_RECORD& record) = nullptr;  // in place of the item's string
  ControlValue (*value)(const ITEM_RECORD& record) = nullptr;

  bool HasHandler() const;
};

enum class RecordKind : uint32_t {
  // The program's own items. What they do is in their behaviour.
  Plain,
  PointerOnly,   // never takes the focus
  FavouriteRow,  // shows and hides with its control
  // Items of the forms engine
  Prompt,
  Help,
  Value,
  LiveValue,   // a reading beside a control's value; its behaviour gives the text
  Decoration,  // a picture that shows and hides with its control
  Page,
  PageBody,
  SettingRow,
};

// What an item stands for. Its address is the id of its control. A handler that may rebuild a screen holds a Ref.
struct ITEM_RECORD : RefCounted {
  bool IsEngineItem() const { return kind >= RecordKind::Prompt; }

  RecordKind kind = RecordKind::Plain;
  ControlState state = ControlState::Normal;
  ItemBehaviour on;

  // The program's own items: a string of its package (0 for none), or else a text made at run time.
  EFI_STRING_ID stringId = 0;
  PoolPtr<CHAR16> label;
  uint64_t data = 0;  // for the screen: an index, an action, an option's number

  // Engine items. The forms engine owns the page, and the control unless it is a template's copy.
  ControlRecord* control = nullptr;
  PageRecord* page = nullptr;
  QuestionOptions options;       // of a one-of's value, as its control shows them
  uint8_t refreshCountdown = 0;  // page ticks until the value is read again; 0: never
  uint8_t refreshReload = 0;     // not 0: the value is polled at this period

  ItemData shownText;  // to tell whether a refresh has changed anything
};

inline ItemId IdOf(const ITEM_RECORD* record) { return record ? reinterpret_cast<ItemId>(record) : kNoItem; }
inline ITEM_RECORD* RecordOf(ItemId id) { return id == kNoItem ? nullptr : reinterpret_cast<ITEM_RECORD*>(id); }

// What the next SyncItemWidgets has to do. Each level includes those below it.
enum class DirtyLevel : uint8_t { Clean = 0, State = 1, Text = 2, Value = 4, Rebuild = 8 };

// The kind of ControlValue that an item's control gets.
enum class ValueStyle : uint8_t {
  None,
  Text,
  Options,
  Number,
  Own,  // whatever its behaviour gives
};

// A parent owns its children. A node that is destroyed takes its widgets off the screen.
struct ITEM_NODE : RefCounted {
  ~ITEM_NODE() override;

  void Raise(DirtyLevel level) { dirty = std::max(dirty, level); }
  // Null without a widget, and for a layer.
  CControl* Control() const { return ControlOf(element); }
  ITEM_NODE* FirstChild() const { return children.empty() ? nullptr : children.front().get(); }

  Ref<ITEM_RECORD> record;  // null only for the blank page
  ItemKey key = 0;
  ItemType type = ItemType::Label;
  ValueKind valueKind = ValueKind::None;
  ValueStyle valueStyle = ValueStyle::None;
  bool activatable = false;  // its control reports to OnItemEvent
  DirtyLevel dirty = DirtyLevel::Value;
  Vector<ATTRIBUTE_RECORD> attributes;  // scaled to the screen
  WeakRef<CElement> element;

  ITEM_NODE* parent = nullptr;
  Vector<Ref<ITEM_NODE>> children;  // in the order in which containers lay them out
};

// One line of a screen's table. The root comes first, and every parent before its children.
struct ITEM_TABLE_ENTRY {
  ItemKey key;
  ItemKey parent;  // 0 for the root
  ItemType type;
  EFI_STRING_ID stringId = 0;
  ItemBehaviour on = {};
  ValueKind valueKind = ValueKind::None;  // an entry with a string gets Text
  RecordKind kind = RecordKind::Plain;
};

// A node with a record, outside any tree. It is activatable when it has a handler. Null when memory is short.
Ref<ITEM_NODE> MakeItem(const ITEM_TABLE_ENTRY& entry);
// A copy of the table without the entries of these keys, whose children then have no place in the tree. Empty when
// memory is short.
Vector<ITEM_TABLE_ENTRY> RemoveItemTableEntries(std::span<const ITEM_TABLE_ENTRY> table, std::span<const ItemKey> keys);
// The table's tree, without styles. An entry whose parent is not in it is left out, and so are its children. Null when
// the table is empty or memory is short.
Ref<ITEM_NODE> BuildItemTree(std::span<const ITEM_TABLE_ENTRY> table);

// Returns the child; null when it is null or memory is short.
ITEM_NODE* AppendItemNode(ITEM_NODE& parent, Ref<ITEM_NODE> child);
ITEM_NODE* InsertItemNode(ITEM_NODE& parent, size_t index, Ref<ITEM_NODE> child);
// These destroy the widgets too.
void RemoveItemNode(ITEM_NODE& parent, ITEM_NODE& child);
void RemoveItemChildren(ITEM_NODE& parent);
// Lets go of a subtree, which goes with its records and attribute lists once nobody else holds it.
void FreeItemTree(Ref<ITEM_NODE> root);

// The first in pre-order. By key, the root itself is not considered; by record it is. A null root gives null.
ITEM_NODE* FindItemNode(ITEM_NODE* root, ItemKey key);
ITEM_NODE* FindItemNodeByRecord(const ITEM_RECORD* record, ITEM_NODE* root);

// Calls `visit` for a subtree in pre-order. It may change the tree, as a driver's callback does.
template <class Visit>
void ForEachItem(ITEM_NODE& node, const Visit& visit) {
  const Ref keepAlive(&node);
  visit(node);
  for (size_t i = 0; i < node.children.size(); ++i) ForEachItem(*node.children[i], visit);
}

// Give one of the program's own items another text, which the next sync shows. A null node is allowed.
void SetItemString(ITEM_NODE* node, EFI_STRING_ID id);
void SetItemLabel(ITEM_NODE* node, PoolPtr<CHAR16> text);
