#include "screens/core/item_sync.h"

#include "forms/questions/conditions.h"
#include "gui/app/application.h"
#include "platform/any_of.h"
#include "screens/core/item_values.h"
#include "screens/core/screen_state.h"
#include "screens/core/widgets.h"

namespace {

bool IsFocusable(const ITEM_NODE& node) {
  if (!node.record) return false;
  const ITEM_RECORD& record = *node.record;
  if (!record.IsEngineItem()) {
    using enum ItemType;
    return record.kind != RecordKind::PointerOnly &&
           IsAnyOf(node.type, {Button, ToggleSwitch, ListBox, EditBox, OptionBox, ListItem, Clock, CheckBox, IconButton,
                               TreeNode});
  }
  if (!record.control || record.control->flags & kControlReadOnly) return false;
  using enum ControlType;
  if (record.kind == RecordKind::Prompt) return IsAnyOf(record.control->type, {Reference, Password, Action});
  return record.kind == RecordKind::Value && !IsAnyOf(record.control->type, {Text, Subtitle, Action});
}

void Rebuild(ITEM_NODE& node) {
  CApplication& application = CApplication::GetInstance();
  if (!gScreens->reregister) application.ClearFocusGroups();
  application.ClearHover();
  DestroyItemWidgets(node);
  CreateItemWidgets(node);
  ForEachItem(node, [](ITEM_NODE& each) {
    each.dirty = DirtyLevel::Clean;
    UpdateItemValue(each);
  });
}

}  // namespace

void SyncItemWidgets(ITEM_NODE* node) {
  if (!node) return;
  const Ref keepAlive(node);
  switch (std::exchange(node->dirty, DirtyLevel::Clean)) {
    case DirtyLevel::Clean:
      if (gScreens->reregister && node->Control()) node->Control()->RegisterFocus();
      break;
    case DirtyLevel::Text: UpdateItemText(*node); [[fallthrough]];
    case DirtyLevel::State: UpdateItemState(*node); break;
    case DirtyLevel::Value: UpdateItemValue(*node); break;
    case DirtyLevel::Rebuild: return Rebuild(*node);
  }
  for (size_t i = 0; i < node->children.size(); ++i) SyncItemWidgets(node->children[i].get());
}

void UpdateItemState(ITEM_NODE& node) {
  const ControlState state = node.record ? GetItemCondition(*node.record) : ControlState::Normal;
  if (node.record) node.record->state = state;
  if (CControl* control = node.Control()) {
    control->SetState(state);
    control->RegisterFocus();
  }
}

void UpdateItemText(ITEM_NODE& node) {
  if (node.valueKind == ValueKind::None || !node.record) return;
  ItemData text = GetItemText(*node.record);
  if (!node.Control()) return;
  if (node.record->IsEngineItem()) node.record->shownText = CopyItemData(text);
  node.Control()->SetValueKind(node.valueKind);
  node.Control()->SetText(std::move(text));
}

void UpdateItemFocusable(ITEM_NODE& node) {
  if (CControl* control = node.Control()) control->SetFocusable(IsFocusable(node));
}

void UpdateItemValue(ITEM_NODE& node) {
  if (!node.Control()) return;
  if (node.valueStyle != ValueStyle::None) {
    ControlValue value = GetItemNumericRange(node);
    if (node.Control() && !std::holds_alternative<std::monostate>(value)) node.Control()->SetValue(std::move(value));
  }
  UpdateItemText(node);
  UpdateItemFocusable(node);
  UpdateItemState(node);
}

ControlState GetItemCondition(const ITEM_RECORD& record) {
  const bool isFavourite = record.kind == RecordKind::FavouriteRow;
  if (!record.control || !(record.IsEngineItem() || isFavourite)) return ControlState::Normal;
  if (!record.control->handle) return ControlState::Hidden;  // its package list was removed
  switch (EvaluateControlCondition(*record.control)) {
    case ConditionCode::Suppressed: return ControlState::Hidden;
    case ConditionCode::GrayedOut: return ControlState::Disabled;
    case ConditionCode::None:
      return !isFavourite && record.control->flags & kControlReadOnly ? ControlState::Disabled : ControlState::Normal;
    default: return ControlState::Normal;
  }
}
