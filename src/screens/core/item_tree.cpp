#include "screens/core/item_tree.h"

#include "screens/core/widgets.h"

namespace {

template <class Predicate>
ITEM_NODE* FindBelow(ITEM_NODE& root, const Predicate& matches) {
  for (const Ref<ITEM_NODE>& child : root.children) {
    if (matches(*child)) return child.get();
    if (ITEM_NODE* found = FindBelow(*child, matches)) return found;
  }
  return nullptr;
}

// Somebody may still hold the child, so its widgets do not wait for its destruction.
void Detach(ITEM_NODE& child) {
  DestroyItemWidgets(child);
  child.parent = nullptr;
}

void SetOwnText(ITEM_NODE* node, EFI_STRING_ID id, PoolPtr<CHAR16> text) {
  if (!node || !node->record) return;
  node->record->stringId = id;
  node->record->label = std::move(text);
  if (node->valueKind == ValueKind::None) node->valueKind = ValueKind::Text;
  node->Raise(DirtyLevel::Text);
}

}  // namespace

bool ItemBehaviour::HasHandler() const {
  return activate || cancel || key || tick || rowFocus || focusIn || focusOut || hoverIn || hoverOut || editingBegins;
}

ITEM_NODE::~ITEM_NODE() {
  DestroyItemWidgets(*this);
  for (const Ref<ITEM_NODE>& child : children) child->parent = nullptr;
}

Ref<ITEM_NODE> MakeItem(const ITEM_TABLE_ENTRY& entry) {
  const Ref<ITEM_NODE> node = MakeRef<ITEM_NODE>();
  const Ref<ITEM_RECORD> record = MakeRef<ITEM_RECORD>();
  if (!node || !record) return nullptr;
  record->kind = entry.kind;
  record->on = entry.on;
  record->stringId = entry.stringId;
  node->record = record;
  node->key = entry.key;
  node->type = entry.type;
  node->valueKind = entry.valueKind == ValueKind::None && entry.stringId ? ValueKind::Text : entry.valueKind;
  node->activatable = entry.on.HasHandler();
  if (entry.on.value) node->valueStyle = ValueStyle::Own;
  return node;
}

Vector<ITEM_TABLE_ENTRY> RemoveItemTableEntries(std::span<const ITEM_TABLE_ENTRY> table,
                                                std::span<const ItemKey> keys) {
  Vector<ITEM_TABLE_ENTRY> kept;
  if (!kept.Reserve(table.size())) return kept;
  for (const ITEM_TABLE_ENTRY& entry : table) {
    if (std::find(keys.begin(), keys.end(), entry.key) == keys.end())
      static_cast<void>(kept.Append(entry));  // the room was reserved
  }
  return kept;
}

Ref<ITEM_NODE> BuildItemTree(std::span<const ITEM_TABLE_ENTRY> table) {
  const Ref<ITEM_NODE> root = table.empty() ? nullptr : MakeItem(table.front());
  if (!root) return nullptr;
  for (const ITEM_TABLE_ENTRY& entry : table.subspan(1)) {
    ITEM_NODE* parent = entry.parent == root->key ? root.get() : FindItemNode(root.get(), entry.parent);
    if (parent && !AppendItemNode(*parent, MakeItem(entry))) return nullptr;
  }
  return root;
}

ITEM_NODE* AppendItemNode(ITEM_NODE& parent, Ref<ITEM_NODE> child) {
  return InsertItemNode(parent, parent.children.size(), std::move(child));
}

ITEM_NODE* InsertItemNode(ITEM_NODE& parent, size_t index, Ref<ITEM_NODE> child) {
  if (!child || !parent.children.Insert(index, child)) return nullptr;
  child->parent = &parent;
  return child.get();
}

void RemoveItemNode(ITEM_NODE& parent, ITEM_NODE& child) {
  const Ref keepAlive(&child);
  Detach(child);
  parent.children.RemoveIf([&](const Ref<ITEM_NODE>& each) { return each.get() == &child; });
}

void RemoveItemChildren(ITEM_NODE& parent) {
  // Each goes when the list does, after all have left the screen.
  const Vector<Ref<ITEM_NODE>> children = std::move(parent.children);
  for (const Ref<ITEM_NODE>& child : children) FreeItemTree(child);
}

void FreeItemTree(Ref<ITEM_NODE> root) {
  if (root) Detach(*root);
}

ITEM_NODE* FindItemNode(ITEM_NODE* root, ItemKey key) {
  return root ? FindBelow(*root, [key](const ITEM_NODE& node) { return node.key == key; }) : nullptr;
}

ITEM_NODE* FindItemNodeByRecord(const ITEM_RECORD* record, ITEM_NODE* root) {
  if (!root || !record) return nullptr;
  const auto hasRecord = [record](const ITEM_NODE& node) { return node.record.get() == record; };
  return hasRecord(*root) ? root : FindBelow(*root, hasRecord);
}

void SetItemString(ITEM_NODE* node, EFI_STRING_ID id) { SetOwnText(node, id, nullptr); }

void SetItemLabel(ITEM_NODE* node, PoolPtr<CHAR16> text) { SetOwnText(node, 0, std::move(text)); }
