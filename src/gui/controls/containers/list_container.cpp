/*
 * Holds items in a box layout inside a scrolling viewport, and works out how far to scroll to show
 * one of them. Reveal picks the area to show, PositionShowing turns it into a position of the
 * items, and ScrollTo clamps that and moves there. Positions fall as the list scrolls on, so the
 * start of the list lies at the upper limit of the range.
 */
#include "gui/controls/containers/list_container.h"

#include "gui/display/screen_metrics.h"
#include "gui/element/clip_element.h"
#include "gui/timing/clock.h"

bool CListContainer::Build() {
  if (!CControl::Build()) return false;
  viewport_ = CreateWidget<CScrollViewport>(GetContentElement(), IsVertical() ? DragMode::Vertical : DragMode::Both);
  if (!viewport_) return false;
  CElement& window = viewport_->GetElement();
  items_ = IsVertical() ? CElement::Create<CClipElement>(window) : CElement::Create(window);
  layout_ = MakeRef<CBoxLayout>();
  if (!items_ || !layout_) return false;

  items_->SetAutoHeight(IsVertical());
  items_->SetAutoWidth(!IsVertical());
  items_->SetAutoSize(!IsVertical());
  layout_->SetOrientation(axis_);
  items_->SetLayout(layout_.get());
  return viewport_->SetContent(*items_);
}

void CListContainer::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  layout_->SetStart(ScaleX(container_.start));  // the horizontal factor on either axis
  layout_->SetSpacing(ScaleX(container_.spacing));
  items_->Relayout();
}

void CListContainer::OnWidthChanged() {
  CControl::OnWidthChanged();
  const int32_t width = GetContentElement().GetWidth();
  // Along the list the size follows the items; only the size across it is taken from the content.
  if (!items_->GetAutoWidth()) items_->SetWidth(width);
  viewport_->GetElement().SetWidth(width);
}

void CListContainer::OnHeightChanged() {
  CControl::OnHeightChanged();
  const int32_t height = GetContentElement().GetHeight();
  if (!items_->GetAutoHeight()) items_->SetHeight(height);
  viewport_->GetElement().SetHeight(height);
}

CListContainer::Extent CListContainer::Along(const gfx::IntRect& area) const {
  return IsVertical() ? Extent{area.top, area.bottom} : Extent{area.left, area.right};
}

// Of an area that is larger than the window, the beginning is shown.
int32_t CListContainer::PositionShowing(const gfx::IntRect& area, int32_t margin) const {
  // Take a window from 0 to 100, a margin of 10 and a position of 0. An item from 120 to 150 gives
  // max(-60, -120) = -60, and then lies from 60 to 90. One from 120 to 300 gives max(-210, -120) =
  // -120, and so starts at the window's edge.
  const Extent wanted = Along(area), window = Window();
  const int32_t toNearEdge = window.near + margin - wanted.near;
  if (wanted.near < window.near) return Position() + toNearEdge;
  if (wanted.far <= window.far) return Position();
  return Position() + std::max(window.far - margin - wanted.far, window.near - wanted.near);
}

void CListContainer::Reveal(const CElement* element, Pace pace) {
  // The list itself is turned away, since the climb below needs an element under it to end at a
  // direct child.
  if (!element || element == items_ || !element->IsInside(*items_)) return;
  const CElement* item = element;
  while (item->GetParent() != items_) item = item->GetParent();
  const bool itemFits = Along(item->GetBounds()).Length() <= Window().Length();
  const int32_t margin = IsVertical() ? ScaleY(container_.spacing) : ScaleX(container_.spacing);
  ScrollTo(PositionShowing((itemFits ? item : element)->GetBounds(), margin), pace);
}

void CListContainer::ScrollTo(int32_t position, Pace pace) {
  // A movement still under way would carry the items off the new position.
  StopSlide();
  viewport_->StopCoasting();
  const DragLimits range = viewport_->GetRange();
  // ShowStart relies on this: its INT32_MAX becomes the upper limit.
  position = (IsVertical() ? range.y : range.x).Clamp(position);
  if (position == Position()) return;

  // A slide starts slowly. Begun afresh at every repeat of a held key, it would fall ever further behind the focus.
  const uint64_t now = NowInMilliseconds();
  // Every scroll that moves the items sets the end time anew, even one at once, so a slide asked
  // for soon afterwards jumps instead. The first finds 0 here, and slides.
  const bool hurried = now < std::exchange(slideEnds_, now + kSlideMilliseconds);
  if (pace == Pace::Slide && !hurried) {
    SlideChildIntoView(*items_, *items_, viewport_->GetElement(), position, axis_, Edge::Near);
  } else if (IsVertical()) {
    items_->SetY(position);
  } else {
    items_->SetX(position);
  }
}
