#pragma once

#include "gui/controls/layouts/orientation.h"
#include "gui/element/element.h"
#include "gui/input/pointer_listener.h"
#include "gui/motion/drag_limits.h"

// A layout whose children can be dragged into another order. Each has a slot; one that is dragged past the middle of a
// neighbour trades slots with it. The layout keeps the order itself, since a press raises a child above its siblings.
class CSwapLayout : public CLayout {
 public:
  // As the slots follow each other, hidden children included.
  std::span<CElement* const> Order() const { return order_; }
  // When the pointer lets go: the dragged child snaps into its slot, and the host's children are linked in order.
  void Drop();

  void LayOut(CElement& host) final;
  void ChildAdded(CElement& host, CElement& child) override;
  void ChildRemoved(CElement& host, CElement& child) final;
  void BuildFocusChain(CElement& host) final;

 protected:
  // Calls Place for every visible child.
  virtual void PlaceChildren(CElement& host) = 0;
  virtual Orientation SwapAxis() const = 0;
  // Where a child may be dragged.
  virtual DragLimits RoomFor(const CElement& host, const CElement& child, ScreenPoint slot) const = 0;

  void Place(CElement& child, ScreenPoint slot);
  // The slot of the dragged child; of any other, where it is.
  ScreenPoint RestingPlace(const CElement& child) const;
  // For something `size` long in a host `room` long. When it does not fit, the near edge wins.
  static AxisLimits Between(int32_t margin, int32_t room, int32_t size);

 private:
  enum Step : ptrdiff_t { kBackward = -1, kForward = 1 };

  void OnChildMoved();
  void FollowDrag();
  bool SwapWithNeighbour(Step step);
  bool HasPassed(const CElement& neighbour, Step step) const;

  WeakRef<CElement> host_;
  Vector<CElement*> order_;
  WeakRef<CElement> dragged_;
  ScreenPoint slot_;  // of the dragged child
  bool placing_ = false;
};
