#include "gui/controls/layouts/swap_layout.h"

#include <algorithm>

#include "gui/controls/layouts/draggable_child.h"
#include "gui/element/member_listener.h"
#include "platform/scope_exit.h"

void CSwapLayout::LayOut(CElement& host) {
  if (placing_) return;
  const ScopedValue placing(placing_, true);
  PlaceChildren(host);
}

void CSwapLayout::Place(CElement& child, ScreenPoint slot) {
  if (dragged_ == &child) {
    slot_ = slot;
  } else {
    child.PlaceAt(slot.x, slot.y);
  }
}

ScreenPoint CSwapLayout::RestingPlace(const CElement& child) const {
  return dragged_ == &child ? slot_ : ScreenPoint{child.GetX(), child.GetY()};
}

void CSwapLayout::ChildAdded(CElement& host, CElement& child) {
  host_ = &host;
  if (!order_.Append(&child)) return;
  SetDraggable(child, true);
  Listen(child, ChangeMask::Raised | ChangeMask::Y, *this, &CSwapLayout::OnChildMoved);
  CLayout::ChildAdded(host, child);
}

void CSwapLayout::ChildRemoved(CElement& host, CElement& child) {
  if (dragged_ == &child) dragged_ = nullptr;
  order_.Remove(&child);
  SetDraggable(child, false);
  LayOut(host);
}

void CSwapLayout::BuildFocusChain(CElement& host) {
  host.RelinkChildren(order_);
  LayOut(host);
}

void CSwapLayout::Drop() {
  if (!host_) return;
  FollowDrag();  // the last move may have come with the release
  dragged_ = nullptr;
  BuildFocusChain(*host_);
}

void CSwapLayout::OnChildMoved() {
  if (!host_) return;
  const auto held = std::find_if(order_.begin(), order_.end(), [](const CElement* child) { return IsDragged(*child); });
  if (held == order_.end()) return;
  if (dragged_ != *held) {
    dragged_ = *held;
    slot_ = PanelOf(*dragged_)->GetDragTracker().GetStartPosition();
  }
  FollowDrag();
}

// One neighbour at a time, so that the outcome does not depend on the speed of the pointer.
void CSwapLayout::FollowDrag() {
  if (!dragged_ || !dragged_->IsVisible()) return;
  const DragLimits room = RoomFor(*host_, *dragged_, slot_);
  dragged_->PlaceAt(room.x.Clamp(dragged_->GetX()), room.y.Clamp(dragged_->GetY()));
  const Step step = SwapWithNeighbour(kForward) ? kForward : kBackward;
  while (SwapWithNeighbour(step)) continue;
}

bool CSwapLayout::SwapWithNeighbour(Step step) {
  const ptrdiff_t own = std::find(order_.begin(), order_.end(), dragged_.get()) - order_.begin();
  for (ptrdiff_t other = own + step; other >= 0 && other < std::ssize(order_); other += step) {
    if (!order_[other]->IsVisible()) continue;
    if (!HasPassed(*order_[other], step)) return false;
    std::swap(order_[own], order_[other]);
    LayOut(*host_);
    return true;
  }
  return false;
}

// The dragged child is half its size out of its slot, and its leading edge has reached the neighbour's middle.
bool CSwapLayout::HasPassed(const CElement& neighbour, Step step) const {
  const bool vertical = SwapAxis() == Orientation::Vertical;
  const auto start = [vertical](const CElement& child) { return vertical ? child.GetY() : child.GetX(); };
  const auto size = [vertical](const CElement& child) { return vertical ? child.GetHeight() : child.GetWidth(); };
  const int32_t slot = vertical ? slot_.y : slot_.x, near = start(*dragged_), length = size(*dragged_);
  const int32_t middle = start(neighbour) + size(neighbour) / 2;
  if (step == kForward) return near >= slot + length / 2 && slot < start(neighbour) && near + length >= middle;
  return slot >= near + length / 2 && start(neighbour) < slot && middle >= near;
}

AxisLimits CSwapLayout::Between(int32_t margin, int32_t room, int32_t size) {
  return {margin, std::max(room - margin - size, margin)};
}
