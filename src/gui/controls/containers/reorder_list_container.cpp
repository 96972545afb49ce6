/*
 * Lets the pointer drag the entries of a list into a new order, and reports that order as a list
 * of ids. The ids come in through SetText and are handed to the entries, then read back in the
 * dropped order when the pointer is released. A layout of its own replaces the one from the base
 * class, so attributes and sizes are applied here as well. Keys and notifications along the axis
 * move the focus, and leave the list at its ends.
 */
#include "gui/controls/containers/reorder_list_container.h"

#include "gui/display/screen_metrics.h"

bool CReorderListContainer::Build() {
  entries_ = MakeRef<CReorderLayout>();
  if (!entries_ || !CListContainer::Build()) return false;
  items_->SetAutoWidth(false);  // the size must not follow an entry that is dragged
  items_->SetAutoSize(false);
  // Must follow the base class's Build, which creates the items and gives them its box layout.
  items_->SetLayout(entries_.get());
  return true;
}

void CReorderListContainer::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  // Any other direction leaves the axis, margin and spacing as they were.
  if (container_.direction == Orientation::Vertical || container_.direction == Orientation::Horizontal) {
    entries_->orientation = axis_ = container_.direction;
    const auto scale = IsVertical() ? ScaleY : ScaleX;
    entries_->margin = scale(container_.start);
    entries_->spacing = scale(container_.spacing);
  }
  FitViewport();
}

// The extra size lies across the list. Its length is the layout's to set.
void CReorderListContainer::FitViewport() {
  // A vertical list of 200 by 300 with an extra size of 20 gets a content of 220 by 300.
  const int32_t width = GetElement().GetWidth() + (IsVertical() ? container_.extraSize : 0);
  const int32_t height = GetElement().GetHeight() + (IsVertical() ? 0 : container_.extraSize);
  GetContentElement().SetSize(width, height);
  IsVertical() ? items_->SetWidth(width) : items_->SetHeight(height);
  GetViewport().GetElement().SetSize(width, height);
}

void CReorderListContainer::ResetPosition() {
  items_->Relayout();
  ScrollTo(0, Pace::AtOnce);
}

void CReorderListContainer::SetText(ItemData text) {
  CControl::SetText(std::move(text));
  HandOutIds();
}

// The user flag marks an entry that has its id.
void CReorderListContainer::HandOutIds() {
  if (valueKind_ != ValueKind::IdList) return;
  ByteReader ids(text_);
  for (CElement* entry : entries_->Children()) {
    // An id is read even for an entry that has one, to keep ids and children in step. With ids 7,
    // 8 and 9 and two entries, a third that comes later gets 9.
    const auto id = ids.Read<uint16_t>();
    if (ids.Failed()) return;
    if (!entry->GetUserFlag()) entry->SetId(id);
    entry->SetUserFlag(true);
  }
}

void CReorderListContainer::OnPointerUp(const PointerEvent&) {
  if (entries_->Order().empty()) return;
  entries_->Drop();
  ReorderFocusElements(entries_->Order());
  // A list without an id reorders silently.
  if (id_ != kNoItem) ReportOrder();
}

void CReorderListContainer::ReportOrder() {
  HandOutIds();  // to entries that came after the text
  Vector<uint16_t> ids;
  for (const CElement* entry : entries_->Order()) {
    // If memory runs out, nothing is reported rather than part of the order.
    if (!ids.Append(entry->GetId())) return;
  }
  // The span points into a local vector, so it is valid only during the callback.
  std::span<const uint16_t> data = ids;
  Raise(ItemEvent::Activated, &data);
}

bool CReorderListContainer::OnKey(ActionCode action) {
  const Ref keepAlive(this);
  switch (action) {
    case ACTION_LEFT:
    // Handled even at the end, where StepFocus has passed the step to the ancestor.
    case ACTION_UP: StepFocus(FocusStep::Previous); return true;
    case ACTION_RIGHT:
    case ACTION_DOWN: StepFocus(FocusStep::Next); return true;
    case ACTION_HOME:
      if (!GiveFocus(MoveFocus(FocusEntry::FirstEnabled))) return false;
      Reveal(items_->GetFirstChild(), Pace::Slide);
      return true;
    case ACTION_END: return RevealAndFocus(MoveFocus(FocusEntry::LastEnabled));
    default: return false;
  }
}

void CReorderListContainer::StepFocus(FocusStep step) {
  if (RevealAndFocus(FindFocusableBeside(*items_, GetElement().GetCurrentChild(), step, AtEnd::Stop))) return;
  GetElement().NotifyAncestor(step == FocusStep::Next ? Notification::Down : Notification::Up);
}

bool CReorderListContainer::RevealAndFocus(CElement* element) {
  // Comes first, because the focus callbacks may destroy the element.
  Reveal(element, Pace::Slide);
  return GiveFocus(element);
}

void CReorderListContainer::Notify(Notification code) {
  using enum Notification;
  CElement& element = GetElement();
  const bool sideways = code == Left || code == Right;
  const bool upright = code == Up || code == Down || code == PageUp || code == PageDown || code == Home || code == End;
  // Only codes along the axis become keys; those across it go to the ancestor. FocusLeft stops
  // here.
  if (IsVertical() ? upright : sideways) {
    OnKey(KeyOf(code));
  } else if (code == FocusEntered) {
    RecordFocusPath(element);
    element.UpdateHighlight();
  } else if (code != FocusLeft) {
    element.NotifyAncestor(code);
  }
}
