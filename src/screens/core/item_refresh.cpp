#include "screens/core/item_refresh.h"

#include "forms/ifr/opcode_fields.h"
#include "forms/questions/callbacks.h"
#include "forms/questions/question_helpers.h"
#include "gui/controls/containers/page_container.h"
#include "gui/keyboard/on_screen_keyboard.h"
#include "screens/advanced/advanced_mode.h"
#include "screens/core/item_sync.h"
#include "screens/core/item_values.h"
#include "screens/core/screen_state.h"

namespace {

// A refresh interval counts fifths of a second, and the page timer ticks once a second.
constexpr int kClockDivisor = 5;
constexpr int kValueDivisor = 10;

bool Is(const ITEM_NODE& node, RecordKind kind) { return node.record && node.record->kind == kind; }

bool IsEngineValue(const ITEM_NODE& node, ItemType type) {
  return node.type == type && node.valueStyle != ValueStyle::None && Is(node, RecordKind::Value);
}

void SetState(ITEM_NODE& node, ControlState state) {
  if (std::exchange(node.record->state, state) != state) node.Raise(DirtyLevel::State);
}

void RereadText(ITEM_NODE& node) {
  const ItemData text = GetItemText(*node.record);
  const ItemData& shown = node.record->shownText;
  if (text.empty()) return;
  if (!std::equal(text.begin(), text.end(), shown.begin(), shown.end())) node.Raise(DirtyLevel::Text);
  // A one-of's text is only the index of an option. The options themselves may have changed, either way.
  if (IsEngineValue(node, ItemType::OptionBox)) node.Raise(DirtyLevel::Value);
}

// The periodic refresh

ITEM_NODE* RowAbove(const ITEM_NODE* row) {
  if (!row || !row->parent) return nullptr;
  const auto& rows = row->parent->children;
  const auto place =
      std::find_if(rows.begin(), rows.end(), [row](const Ref<ITEM_NODE>& each) { return each.get() == row; });
  return place == rows.begin() ? nullptr : place[-1].get();
}

// True when the action is one that is polled.
bool TickAction(ITEM_NODE& node) {
  const ControlRecord& control = *node.record->control;
  node.Raise(DirtyLevel::Text);
  if (GetEnclosingEqIdValue(control.condition, control.opcode) != kPolledActionValue) return false;
  if (control.IsInteractive())
    IgnoreStatus(CallActionControlCallback(control, control.questionId),
                 "the driver reports its own failures; the browser goes on as the standard has it");
  if (const ITEM_NODE* above = RowAbove(node.parent)) {
    for (const Ref<ITEM_NODE>& child : above->children) child->Raise(DirtyLevel::Text);
  }
  return true;
}

bool TickLiveValue(ITEM_NODE& node) {
  if (!gPageSlideDone || gScreens->writingValue || IsKeyboardWindowPressed()) return false;
  node.Raise(DirtyLevel::Text);
  return true;
}

bool IsPolledThroughDriver(const ITEM_RECORD& record) {
  using enum ControlType;
  const ControlType type = record.control->type;
  return record.refreshReload && (type == OneOf || type == Checkbox || type == Switch || type == String);
}

bool TickPolledValue(ITEM_NODE& node) {
  const ControlRecord& control = *node.record->control;
  if (!gPageSlideDone || (gScreens->PageKey() == kMonitorPageKey && IsKeyboardWindowPressed())) return false;
  SaveControlOldValue(nullptr);
  if (control.IsInteractive() && control.type != ControlType::String) {
    IgnoreStatus(CallControlCallback(control, control.questionId, CallbackKind::Change),
                 "the driver reports its own failures; the browser goes on as the standard has it");
  }
  RefreshRowConditions(node.parent, true);
  return true;
}

bool Tick(ITEM_NODE& node) {
  ITEM_RECORD* record = node.record.get();
  if (!record || !record->refreshCountdown || --record->refreshCountdown != 0) return false;
  if (!record->control || !record->control->handle) return false;
  record->refreshCountdown = NextCountdown(*record);

  if (record->kind == RecordKind::LiveValue && record->refreshReload) return TickLiveValue(node);
  if (IsPolledThroughDriver(*record)) return TickPolledValue(node);
  if (record->control->type == ControlType::Action) {
    RefreshRowConditions(node.parent, TickAction(node));
    return true;
  }
  if (EFI_ERROR(RefreshControlValue(*record->control))) return false;
  RefreshRowConditions(node.parent, false);
  return true;
}

}  // namespace

void RefreshItemTexts(ITEM_NODE* root) {
  if (!root) return;
  ForEachItem(*root, [](ITEM_NODE& node) {
    if (node.valueStyle != ValueStyle::None || node.type == ItemType::Group) node.Raise(DirtyLevel::Value);
    // A link's arrow and a separator have no text, but show and hide with their control.
    if (node.type == ItemType::SetupPage || (node.record && node.record->control)) node.Raise(DirtyLevel::State);
    if (node.valueKind == ValueKind::None || !node.record || node.dirty >= DirtyLevel::Text) return;
    if (!GetItemText(*node.record).empty()) node.Raise(DirtyLevel::Text);
  });
}

void MarkOptionItemsDirty(ITEM_NODE* root) {
  if (!root) return;
  ForEachItem(*root, [](ITEM_NODE& node) {
    if (IsEngineValue(node, ItemType::OptionBox)) node.Raise(DirtyLevel::Value);
  });
}

void MarkNumericItemsDirty(ITEM_NODE* root) {
  if (!root) return;
  ForEachItem(*root, [](ITEM_NODE& node) {
    if (!IsEngineValue(node, ItemType::EditBox) || node.valueKind == ValueKind::Password) return;
    node.Raise(DirtyLevel::Value);
    if (node.parent) node.parent->Raise(DirtyLevel::Text);
  });
}

void RefreshRowConditions(ITEM_NODE* row, bool withPrompt) {
  if (!row || !Is(*row, RecordKind::SettingRow)) return;
  const ControlState state = GetItemCondition(*row->record);
  SetState(*row, state);
  for (const Ref<ITEM_NODE>& child : row->children) {
    SetState(*child, state);
    if (Is(*child, RecordKind::Value) || (withPrompt && Is(*child, RecordKind::Prompt))) RereadText(*child);
  }
}

void RefreshPageConditions(ITEM_NODE* node) {
  if (node && Is(*node, RecordKind::Page)) node = FindPageBodyNode(node);
  if (!node || !node->record || !node->record->IsEngineItem()) return;
  for (const Ref<ITEM_NODE>& row : node->children) RefreshRowConditions(row.get(), true);
}

void SyncCurrentPage() {
  if (!gScreens->IsCovered()) SyncItemWidgets(gScreens->currentPage);
}

void RefreshCurrentPage() {
  if (std::exchange(gScreens->fixedPagesChanged, false)) {
    RefreshFixedPages();
    RefreshItemTexts(gScreens->currentPage);
    RenewHelpLine();
  } else if (gScreens->IsInAdvancedMode()) {
    RefreshPageConditions(gScreens->enginePage);
  } else if (gScreens->currentPage) {
    RefreshPageConditions(gScreens->currentPage->FirstChild());
  }
  SyncCurrentPage();
}

uint8_t NextCountdown(const ITEM_RECORD& record) {
  const uint8_t interval = record.control->RefreshInterval();
  switch (record.control->type) {
    case ControlType::Date:
    case ControlType::Time: return interval / kClockDivisor;
    case ControlType::Action: return interval;
    default: return record.refreshReload ? record.refreshReload : interval / kValueDivisor;
  }
}

bool TickItemRefresh(ITEM_NODE* root) {
  bool changed = false;
  if (root) ForEachItem(*root, [&changed](ITEM_NODE& node) { changed |= Tick(node); });
  return changed;
}
