#include "screens/core/widgets.h"

#include "gui/app/main_window.h"
#include "gui/controls/editors/picker.h"
#include "screens/core/item_events.h"
#include "screens/core/item_sync.h"
#include "screens/core/screen_state.h"

namespace {

CElement* HostOfChildren(const ITEM_NODE* parent) {
  if (!parent) return CMainWindow::IsOpen() ? &CMainWindow::GetInstance().GetElement() : nullptr;
  return parent->Control() ? parent->Control()->GetChildHost() : parent->element.get();
}

void BindItemWidget(ITEM_NODE& node) {
  CControl* control = node.Control();
  if (!control) return;
  control->SetId(IdOf(node.record.get()));
  if (!node.attributes.empty()) control->ApplyAttributes(node.attributes);
  // A click on a prompt moves the focus to its value.
  const bool isEngineLabel = node.type == ItemType::Label && node.record && node.record->IsEngineItem();
  if (node.activatable || isEngineLabel) control->SetCallback(OnItemEvent);
}

void CreateMissingWidgets(ITEM_NODE& root, Vector<ITEM_NODE*>& created) {
  ForEachItem(root, [&](ITEM_NODE& node) {
    CElement* host = node.element ? nullptr : HostOfChildren(node.parent);
    if (!host || !created.Append(&node)) return;
    node.element = CreateItemWidget(node.type, *host);
    node.Raise(DirtyLevel::Value);
  });
}

bool IsOpenPicker(const ITEM_NODE& node) {
  const bool isPicker = node.type == ItemType::DatePicker || node.type == ItemType::TimePicker;
  return isPicker && node.Control() && static_cast<const CPicker*>(node.Control())->IsOpen();
}

void ClearItemWidgets(ITEM_NODE& node) {
  if (IsOpenPicker(node)) gScreens->polling = true;  // it will never report that it folded
  if (CControl* control = node.Control()) {
    control->SetId(kNoItem);
    control->SetCallback(nullptr);
  }
  node.element = nullptr;
  for (const Ref<ITEM_NODE>& child : node.children) ClearItemWidgets(*child);
}

}  // namespace

// A container's attributes act on its children, so all of those exist before any is bound.
void CreateItemWidgets(ITEM_NODE& node) {
  Vector<ITEM_NODE*> created;
  CreateMissingWidgets(node, created);
  for (ITEM_NODE* each : created) BindItemWidget(*each);
}

void InitItemWidgets(ITEM_NODE& node) { ForEachItem(node, UpdateItemValue); }

void DestroyItemWidgets(ITEM_NODE& node) {
  CElement* element = node.element;
  if (!element) return;
  ClearItemWidgets(node);
  element->RemoveFromParent();
}
