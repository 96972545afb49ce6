#pragma once

#include "gui/controls/base/control.h"
#include "gui/controls/containers/scroll_viewport.h"
#include "gui/controls/layouts/box_layout.h"

// What the scrolling lists share: items one after the other, in a viewport.
class CListContainer : public CControl {
 public:
  void ApplyAttributes(AttributeList attributes) override;
  CElement* GetChildHost() override { return items_; }
  CScrollViewport& GetViewport() const { return *viewport_; }

  // Scrolls at once, and no further than it takes to show this part of the screen with `margin` beside it.
  void ShowArea(const gfx::IntRect& area, int32_t margin = 0) { ScrollTo(PositionShowing(area, margin), Pace::AtOnce); }
  // Scrolls back to the first items, at once.
  void ShowStart() { ScrollTo(INT32_MAX, Pace::AtOnce); }

  void OnWidthChanged() override;
  void OnHeightChanged() override;

 protected:
  enum class Pace { AtOnce, Slide };

  explicit CListContainer(Orientation axis) : axis_(axis) {}
  bool Build() override;

  // Shows the item that holds the element or, if that is too large, the element alone. Null is passed over.
  void Reveal(const CElement* element, Pace pace);
  // To a position of the items along the axis, or as near to it as the range allows.
  void ScrollTo(int32_t position, Pace pace);

  bool IsVertical() const { return axis_ == Orientation::Vertical; }

  Orientation axis_;
  CElement* items_ = nullptr;

 private:
  struct Extent {
    int32_t near, far;

    int32_t Length() const { return far - near; }
  };

  Extent Along(const gfx::IntRect& area) const;
  Extent Window() const { return Along(viewport_->GetElement().GetBounds()); }
  int32_t Position() const { return IsVertical() ? items_->GetY() : items_->GetX(); }
  int32_t PositionShowing(const gfx::IntRect& area, int32_t margin) const;

  CScrollViewport* viewport_ = nullptr;
  Ref<CBoxLayout> layout_;
  uint64_t slideEnds_ = 0;  // by the clock, in milliseconds
};
