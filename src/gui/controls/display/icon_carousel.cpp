#include "gui/controls/display/icon_carousel.h"

namespace {

constexpr uint32_t kChangeMilliseconds = 400;

}  // namespace

CIconCarousel::CIconCarousel() : animation_(this, kChangeMilliseconds) {}

bool CIconCarousel::Build() {
  if (!CControl::Build()) return false;
  current_ = CElement::Create(GetContentElement());
  previous_ = CElement::Create(GetContentElement());
  return current_ && previous_;
}

void CIconCarousel::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  HidePicture(GetElement());
  ShowPicture(*current_, images_.normal);
  images_.normal.ShowOn(*previous_);
  HidePicture(*previous_);
}

void CIconCarousel::UpdateStateColors() {
  if (GetLook() != Look::Disabled && !hovered_ && images_.normal.index != 0) ShowPicture(*current_, images_.normal);
}

void CIconCarousel::SetImageIndex(uint16_t index) {
  const bool sliding = animation_.IsRunning();
  images_.normal.ShowOn(*previous_);
  if (!sliding) HidePicture(*previous_);
  images_.normal.index = index;
  if (index != 0) ShowPicture(*current_, images_.normal);
}

void CIconCarousel::SetTransition(Transition transition) {
  if (std::exchange(transition_, transition) != transition) FinishSlide();
}

void CIconCarousel::StartSlide() {
  FinishSlide();
  previous_->SetDrawImage(true);
  OnAnimationStep(0, 0);
  animation_.Start();
}

void CIconCarousel::OnAnimationStep(uint32_t, double progress) {
  const int32_t width = GetContentElement().GetWidth();
  if (transition_ == Transition::Zoom) return current_->SetWidth(width * progress);
  previous_->SetAlpha(gfx::kOpaque * (1 - progress));
  current_->SetX(width * (1 - progress));
}

void CIconCarousel::FinishSlide() {
  animation_.Stop();
  previous_->SetAlpha(0);
  HidePicture(*previous_);
  current_->SetDrawImage(true);
  current_->SetX(0);
  current_->SetWidth(GetContentElement().GetWidth());
}

void CIconCarousel::OnClick(const PointerEvent&) {
  if (IsEnabled() && IsBound()) Raise(ItemEvent::Activated);
}

void CIconCarousel::OnWidthChanged() {
  CControl::OnWidthChanged();
  for (CElement* icon : {current_, previous_}) icon->SetWidth(GetContentElement().GetWidth());
}

void CIconCarousel::OnHeightChanged() {
  CControl::OnHeightChanged();
  for (CElement* icon : {current_, previous_}) icon->SetHeight(GetContentElement().GetHeight());
}
