#include <algorithm>

#include "textui/boxes/boxes.h"
#include "textui/boxes/pixel_backup.h"
#include "textui/objects/popup_selection_list.h"

namespace {

PostMenuKind KindOf(const PostMenuItem& item) {
  return item.string == PostMenuItem::kHiddenString ? PostMenuKind::Hidden : item.kind;
}

bool IsShown(const PostMenuItem& item) {
  return KindOf(item) != PostMenuKind::Hidden && KindOf(item) != PostMenuKind::Key;
}

// An "item" is an index into the caller's array. An "entry" is one into the list's copy, which has the shown ones
// first.
class SelectionMenu {
 public:
  SelectionMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend, std::span<PostMenuItem> items,
                uint16_t& selection)
      : record_{.handle = strings}, title_(title), legend_(legend), items_(items), selection_(selection) {}

  [[nodiscard]] EFI_STATUS Run() {
    const ActionScope action;
    if (!action || !list_) return EFI_OUT_OF_RESOURCES;
    if (const EFI_STATUS status = FillList(); EFI_ERROR(status)) return status;
    IgnoreStatus(list_->SetCallback(this, SelectionMenuCallback, nullptr),
                 "a text object's callback and focus are plain fields, set whatever the result");
    if (!Focus(selection_) || !list_->IsUsable(list_->selected)) FocusFirstUsable();
    while (!outcome_) {
      selection_ = itemOf_[list_->selected];
      if (DrawAndGetAction(*list_, *action)) Handle(*action);
    }
    return *outcome_;
  }

 private:
  [[nodiscard]] static EFI_STATUS SelectionMenuCallback(void* self, RootObject&, const CallbackData* data) {
    if (data) static_cast<SelectionMenu*>(self)->Choose(data->index);
    return EFI_SUCCESS;
  }

  [[nodiscard]] EFI_STATUS FillList() {
    Vector<PostMenuItem> entries;
    if (!entries.Resize(items_.size()) || !itemOf_.Resize(items_.size())) return EFI_OUT_OF_RESOURCES;
    const size_t shown = std::count_if(items_.begin(), items_.end(), IsShown);
    size_t nextShown = 0;
    size_t nextHidden = shown;
    for (uint16_t item = 0; item < items_.size(); ++item) {
      const size_t entry = IsShown(items_[item]) ? nextShown++ : nextHidden++;
      entries[entry] = items_[item];
      entries[entry].kind = KindOf(items_[item]);
      itemOf_[entry] = item;
    }
    return list_->SetItems({title_, entries, legend_, &record_, static_cast<uint16_t>(items_.size() - shown)});
  }

  // False for an item that is not shown.
  bool Focus(uint16_t item) {
    const size_t entry = std::find(itemOf_.begin(), itemOf_.end(), item) - itemOf_.begin();
    if (entry >= list_->ShownCount()) return false;
    list_->selected = entry;
    return true;
  }

  void FocusFirstUsable() {
    list_->selected = 0;
    if (!list_->IsUsable(0)) list_->MoveSelection(1);
  }

  void Choose(uint16_t entry) {
    const uint16_t index = selection_ = itemOf_[entry];
    const PostMenuItem& item = items_[index];
    if (item.callback) {
      item.callback(item.context, list_.get(), index);
      outcome_ = RefreshSelectionMenu();
    } else {
      outcome_ = EFI_SUCCESS;
    }
  }

  // A callback may have changed items and strings, and left a box of its own on the screen. Gives the menu's result if
  // the changes end it.
  std::optional<EFI_STATUS> RefreshSelectionMenu() {
    const uint16_t focused = itemOf_[list_->selected];
    const uint16_t firstVisible = list_->firstVisible;
    const size_t shownBefore = list_->ShownCount();
    if (const EFI_STATUS status = FillList(); EFI_ERROR(status)) return status;
    if (list_->savedScreen) ActiveScreen->CopyCells(0, *list_->savedScreen, 0, ScreenBuffer::kCells);
    MarkAllRowsDirty();
    if (list_->ShownCount() == shownBefore) list_->firstVisible = firstVisible;

    if (Focus(focused)) {
      if (!list_->IsUsable(list_->selected)) list_->MoveSelection(1);
    } else if (list_->ShownCount() == 0 || !items_[focused].callback) {
      return EFI_SUCCESS;
    } else {
      FocusFirstUsable();
    }
    return std::nullopt;
  }

  bool IsEscape(const InputAction& action) const {
    const ActionCode code = action.Code();
    if (action.IsKey()) return code == ACTION_ESCAPE;
    return PostState == PostPhase::SetupRunning && !list_->Contains(action.pointer) &&
           (code == ACTION_ESCAPE || code == ACTION_CLICK);
  }

  // Key items take the place of Esc.
  bool Cancels(const InputAction& action) const {
    bool hasKeyItems = false;
    for (const PostMenuItem& item : list_->items) {
      if (item.kind != PostMenuKind::Key) continue;
      if (action.IsKey() && IsPressed(item.key, action.key)) return true;
      hasKeyItems = true;
    }
    return !hasKeyItems && IsEscape(action);
  }

  void Handle(InputAction& action) {
    IgnoreStatus(list_->HandleInput(action), "a key that the object declines is dropped: nothing else here takes it");
    if (!outcome_ && Cancels(action)) outcome_ = EFI_ABORTED;
  }

  ControlRecord record_;
  EFI_STRING_ID title_;
  EFI_STRING_ID legend_;
  std::span<PostMenuItem> items_;
  uint16_t& selection_;
  Vector<uint16_t> itemOf_;
  std::optional<EFI_STATUS> outcome_;
  PixelBackup pixels_;
  ObjectPtr<PopupSelectionList> list_ = MakeObject<PopupSelectionList>();
};

}  // namespace

[[nodiscard]] EFI_STATUS ShowSelectionMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend,
                                           PostMenuItem* items, uint16_t count, uint16_t* selection) {
  if (!items || !selection) return EFI_INVALID_PARAMETER;
  if (std::none_of(items, items + count, IsShown)) return EFI_UNSUPPORTED;
  return SelectionMenu(strings ? strings : kEngineStrings, title, legend, {items, count}, *selection).Run();
}
