#include "gui/controls/containers/flow_container.h"

#include <algorithm>

#include "gui/controls/containers/focus_path.h"
#include "gui/display/screen_metrics.h"

bool CFlowContainer::Build() {
  if (!CControl::Build()) return false;
  flow_ = CElement::Create(GetContentElement());
  layout_ = MakeRef<CFlowLayout>();
  return flow_ && flow_->SetLayout(layout_.get());
}

void CFlowContainer::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  layout_->margin = {ScaleX(container_.left), ScaleY(container_.top)};
  layout_->spacing = {ScaleX(container_.columnGap), ScaleY(container_.rowGap)};
  flow_->Relayout();
}

void CFlowContainer::OnPointerUp(const PointerEvent&) {
  layout_->Drop();
  Vector<CElement*> leftToRight;
  for (CElement* tile : layout_->Order()) {
    const auto liesBeyond = [tile](const CElement* other) { return other->GetX() > tile->GetX(); };
    const size_t place = std::find_if(leftToRight.begin(), leftToRight.end(), liesBeyond) - leftToRight.begin();
    if (tile->IsVisible() && !leftToRight.Insert(place, tile)) return;
  }
  ReorderFocusElements(leftToRight);
}

bool CFlowContainer::OnKey(ActionCode action) {
  switch (action) {
    case ACTION_LEFT:
    case ACTION_UP: return GiveFocus(MoveFocus(FocusEntry::PreviousEnabled));
    case ACTION_RIGHT:
    case ACTION_DOWN: return GiveFocus(MoveFocus(FocusEntry::NextEnabled));
    case ACTION_HOME: return GiveFocus(MoveFocus(FocusEntry::FirstEnabled));
    case ACTION_END: return GiveFocus(MoveFocus(FocusEntry::LastEnabled));
    default: return false;
  }
}

// A focused tile takes the navigation keys itself, and hands them on as notifications.
void CFlowContainer::Notify(Notification code) {
  const ActionCode key = KeyOf(code);
  if (key == ACTION_NONE) return CControl::Notify(code);
  if (!OnKey(key)) GetElement().NotifyAncestor(code);
}

void CFlowContainer::OnWidthChanged() {
  CControl::OnWidthChanged();
  flow_->SetWidth(GetContentElement().GetWidth());
}

void CFlowContainer::OnHeightChanged() {
  CControl::OnHeightChanged();
  flow_->SetHeight(GetContentElement().GetHeight());
}
