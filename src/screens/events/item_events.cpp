#include "screens/core/item_events.h"

#include "gui/app/application.h"
#include "gui/controls/choices/list_selection.h"
#include "gui/controls/containers/focus_path.h"
#include "gui/controls/editors/picker.h"
#include "screens/core/item_refresh.h"
#include "screens/core/screen_state.h"
#include "screens/dialogs/dialog_frame.h"
#include "screens/events/function_keys.h"
#include "screens/events/question_changes.h"

namespace {

// The record may be one that has gone: it is only compared.
ITEM_NODE* ShownNodeOf(const ITEM_RECORD* record) { return FindItemNodeByRecord(record, gScreens->pageOnScreen); }

// Its package list may have been removed.
bool IsLiveQuestion(const ITEM_RECORD& record) {
  return (record.kind == RecordKind::Prompt || record.kind == RecordKind::Value) && record.control &&
         record.control->handle;
}

// A page offers a key with a flag, which keeps it from the pages around it. Other controls give none.
void MarkKeyUsed(void* data) {
  if (data) *static_cast<bool*>(data) = true;
}

void Run(ItemHandler handler, ITEM_RECORD& record, void* data) {
  if (handler) handler(record, data);
}

void OnActivated(ITEM_RECORD& record, void* data) {
  if (record.on.activate) return record.on.activate(record, data);
  if (IsLiveQuestion(record)) ActivateQuestion(record, data);
}

void OnCancelled(ITEM_RECORD& record, void* data) {
  const ITEM_NODE* node = ShownNodeOf(&record);
  const bool isDialog = node && node->type == ItemType::Dialog;
  if (!record.on.cancel && !isDialog) return;
  MarkKeyUsed(data);
  Run(record.on.cancel ? record.on.cancel : CloseDialog, record, data);
}

void OnTick(ITEM_RECORD& record, void* data) {
  if (data) {
    gScreens->polling = *static_cast<const PickerNotice*>(data) == PickerNotice::Folded;
    return;
  }
  const ITEM_NODE* frame = gScreens->advancedFrame;
  const bool isShownFrame = frame && frame == gScreens->pageOnScreen.get() && frame->record.get() == &record;
  if (isShownFrame && gScreens->polling && TickItemRefresh(gScreens->enginePage)) SyncCurrentPage();
  Run(record.on.tick, record, nullptr);
}

// The parts of a control have ids that are no records.
void OnDescendantFocused(void* id) {
  if (const ITEM_NODE* node = ShownNodeOf(static_cast<ITEM_RECORD*>(id))) gScreens->focusedItem = node->record.get();
}

void OnLabelClicked(const ITEM_RECORD& record) {
  const ITEM_NODE* node = record.IsEngineItem() ? ShownNodeOf(&record) : nullptr;
  const ITEM_NODE* row = node ? node->parent : nullptr;
  if (row && row->type == ItemType::Group && row->element) GiveFocus(CElement::FindNextFocusable(row->element));
}

// A key climbs through every page around the focus, and must act only once: at the screen's root, if that listens.
bool RootWillGetKey(const ITEM_RECORD& record) {
  const ITEM_NODE* node = ShownNodeOf(&record);
  return node && node->parent && gScreens->pageOnScreen->activatable;
}

// A number that is typed but not yet entered belongs to what F10 saves. A field commits as it loses the focus.
void CommitTyping() {
  const ITEM_NODE* node = ShownNodeOf(gScreens->focusedItem);
  if (node && node->type == ItemType::EditBox && node->Control() && node->Control()->IsFocused())
    GiveFocus(node->element);
}

void OnKey(ITEM_RECORD& record, void* data) {
  const KeyCodeData key = CApplication::GetInstance().GetKeyRecord();
  const bool worksEverywhere = key.scanCode == SCAN_F12;
  Run(record.on.key, record, data);
  if (!worksEverywhere && (record.on.key || gModalDialogActive)) return;
  if (key.scanCode < SCAN_F1 || RootWillGetKey(record)) return;
  MarkKeyUsed(data);
  if (!worksEverywhere) CommitTyping();
  HandleFunctionKey(key);
}

}  // namespace

void OnItemEvent(ItemId item, ItemEvent event, void* data) {
  const Ref<ITEM_RECORD> record(item ? RecordOf(item) : nullptr);
  if (!record) return;
  const ItemBehaviour& on = record->on;
  switch (event) {
    case ItemEvent::Activated: return OnActivated(*record, data);
    case ItemEvent::Cancelled: return OnCancelled(*record, data);
    case ItemEvent::Tick: return OnTick(*record, data);
    case ItemEvent::RowFocused: return Run(on.rowFocus, *record, data);
    case ItemEvent::FocusIn: return Run(on.focusIn, *record, data);
    case ItemEvent::FocusOut: return Run(on.focusOut, *record, data);
    case ItemEvent::HoverIn: return Run(on.hoverIn, *record, data);
    case ItemEvent::HoverOut: return Run(on.hoverOut, *record, data);
    case ItemEvent::EditingBegins: return Run(on.editingBegins, *record, data);
    case ItemEvent::DescendantFocused: return OnDescendantFocused(data);
    case ItemEvent::Clicked: return OnLabelClicked(*record);
    default:
      if (event != KeyEvent(ACTION_LEFT) && event != KeyEvent(ACTION_RIGHT)) OnKey(*record, data);
  }
}
