#include "gui/controls/containers/box_container.h"

#include "gui/app/application.h"
#include "gui/display/screen_metrics.h"

namespace {

constexpr uint32_t kDrawerMilliseconds = 700;
constexpr int32_t kCornerSize = 20;

}  // namespace

CBoxContainer::CBoxContainer() : drawerAnimation_(this, kDrawerMilliseconds) {}

bool CBoxContainer::Build() {
  if (!CControl::Build()) return false;
  box_ = CElement::Create(GetContentElement());
  layout_ = MakeRef<CBoxLayout>();
  if (!box_ || !layout_) return false;
  box_->SetVisible(false);
  layout_->SetOrientation(Orientation::Horizontal);
  box_->SetLayout(layout_.get());
  return true;
}

void CBoxContainer::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  const Orientation direction = container_.direction;
  if (direction == Orientation::Vertical || direction == Orientation::Horizontal) {
    const auto scale = direction == Orientation::Vertical ? ScaleY : ScaleX;
    layout_->SetOrientation(direction);
    layout_->SetStart(scale(container_.start));
    layout_->SetSpacing(scale(container_.spacing));
  }
  if (images_.normal.ShowOn(*box_)) box_->SetDrawImage(true);
  box_->Relayout();
}

void CBoxContainer::OnWidthChanged() {
  CControl::OnWidthChanged();
  box_->SetWidth(GetContentElement().GetWidth());
}

void CBoxContainer::OnHeightChanged() {
  CControl::OnHeightChanged();
  box_->SetHeight(GetContentElement().GetHeight());
}

bool CBoxContainer::OnKey(ActionCode action) {
  if (action != ACTION_UP && action != ACTION_DOWN) return false;
  const FocusStep step = action == ACTION_UP ? FocusStep::Previous : FocusStep::Next;
  return GiveFocus(FindFocusableBeside(*box_, GetElement().GetCurrentChild(), step, AtEnd::Stop));
}

void CBoxContainer::Notify(Notification code) {
  switch (code) {
    case Notification::Up:
    case Notification::Down: OnKey(KeyOf(code)); return;
    case Notification::FocusEntered: return RecordFocusPath(GetElement());
    case Notification::HoverLeft: CloseIfPointerLeft(); [[fallthrough]];  // a child may reach up to the edge
    default: return GetElement().NotifyAncestor(code);
  }
}

void CBoxContainer::OnHoverEnter(const PointerEvent& event) {
  const bool inCorner = event.x >= GetElement().GetWidth() - kCornerSize && event.y <= kCornerSize;
  if (inCorner && !open_) StartSlide(true);
}

void CBoxContainer::CloseIfPointerLeft() {
  if (open_ && CApplication::GetInstance().GetPointerPosition().x < GetElement().GetAbsoluteX()) StartSlide(false);
}

void CBoxContainer::StartSlide(bool open) {
  if (drawerAnimation_.IsRunning()) return;
  if (!home_) home_ = {GetElement().GetX(), GetElement().GetY()};
  open_ = open;
  drawerAnimation_.Start();
  for (CElement& child : box_->Children()) CApplication::GetInstance().AddFocusElement(child, open);

  // Keys must not go on working a control that is no longer seen.
  const Ref focused(MoveFocus(FocusEntry::Current));
  if (open || !focused || !focused->IsInside(*box_)) return;
  for (CFocusGroup* group : CApplication::GetInstance().GetKeyListeners()) group->DropFocus(*focused);
}

void CBoxContainer::OnAnimationStep(uint32_t, double progress) {
  CElement& element = GetElement();
  const double out = open_ ? 1 - progress : progress;
  element.SetPosition(static_cast<int32_t>(home_->x + element.GetWidth() * out), home_->y);
  for (CElement* part : {&element, box_}) {
    if (!part->IsVisible()) part->SetVisible(true);
  }
}

void CBoxContainer::OnAnimationFinished(uint32_t) {
  GetElement().SetPosition(home_->x, home_->y);
  GetElement().SetVisible(open_);
  box_->SetVisible(open_);
}
