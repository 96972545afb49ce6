#include "gui/controls/containers/scroll_viewport.h"

#include <algorithm>

#include "gui/app/application.h"
#include "gui/element/member_listener.h"
#include "gui/theme.h"

bool CScrollViewport::Build() {
  CElement& element = GetElement();
  thumb_ = CElement::Create(element);
  if (!thumb_) return false;
  thumb_->SetFillColor(theme::thumb::kColor);
  element.SetClip(true);
  element.SetHitTestable(true);
  element.SetContent(false);
  return true;
}

bool CScrollViewport::SetContent(CElement& content) {
  content_ = &content;
  scroller_.SetElement(&content);
  thumb_->BringToFront();
  UpdateRange();
  return Listen(content, ChangeMask::Size, *this, &CScrollViewport::UpdateRange) &&
         Listen(content, ChangeMask::Y, *this, &CScrollViewport::PlaceThumb);
}

DragLimits CScrollViewport::GetRange() const {
  if (!content_) return {};
  return {.x = {std::min(GetElement().GetWidth() - content_->GetWidth(), 0), 0},
          .y = {std::min(GetElement().GetHeight() - content_->GetHeight(), 0), 0}};
}

// Content that has shrunk comes back into view.
void CScrollViewport::UpdateRange() {
  if (!content_) return;
  const DragLimits range = GetRange();
  scroller_.SetLimits(range);
  const int32_t x = content_->GetX(), y = content_->GetY();
  if (x < range.x.minimum || y < range.y.minimum) MoveWithin(*content_, x, y, direction_, range);
  PlaceThumb();
}

gfx::IntRect CScrollViewport::GetThumb() const {
  const int64_t shown = GetElement().GetHeight(), whole = content_ ? content_->GetHeight() : 0;
  if (direction_ != DragMode::Vertical || shown <= 0 || whole <= shown) return {};
  int64_t length = shown - (whole - shown) * shown / whole;
  if (length == shown) length = theme::thumb::kStubLength;
  const int64_t top = std::min(-(content_->GetY() * shown / whole), shown - length);
  return gfx::IntRect::At(GetElement().GetWidth() - theme::thumb::kInset, top, theme::thumb::kWidth, length);
}

void CScrollViewport::PlaceThumb() {
  const gfx::IntRect thumb = GetThumb();
  if (thumb.Width() != thumb_->GetWidth() || thumb.Height() != thumb_->GetHeight()) {
    thumb_->SetSize(thumb.Width(), thumb.Height());
  }
  thumb_->PlaceAt(thumb.left, thumb.top);
}

// The event counts from whichever child was pressed, so it is the pointer that is asked. The right and bottom edges
// belong to the thumb, the left and top ones do not.
bool CScrollViewport::IsPointerOnThumb() const {
  const ScreenPoint pointer = CApplication::GetInstance().GetPointerPosition();
  return GetThumb().Moved(1, 1).Contains(pointer.x - GetElement().GetAbsoluteX(),
                                         pointer.y - GetElement().GetAbsoluteY());
}

void CScrollViewport::OnPointerDown(const PointerEvent&) {
  if (!IsPointerOnThumb()) return scroller_.Press();
  scroller_.PressThumb(-static_cast<double>(content_->GetHeight()) / GetElement().GetHeight());
}

void CScrollViewport::OnPointerUp(const PointerEvent& event) {
  scroller_.Release();
  CWidget::OnPointerUp(event);
}

void CScrollViewport::Notify(Notification code) {
  using enum Notification;
  static constexpr Notification kPassedOn[] = {
      FocusChainChanged, Left, Right, Up, Down, Tab, PageUp, PageDown, Home, End, RevealFocus, FocusEntered, FocusLeft};
  if (std::find(std::begin(kPassedOn), std::end(kPassedOn), code) != std::end(kPassedOn)) {
    GetElement().NotifyAncestor(code);
  }
}
