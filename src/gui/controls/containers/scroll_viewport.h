#pragma once

#include "gui/motion/fling_scroller.h"
#include "gui/widget/widget.h"

// A window on a larger element, which the pointer can drag and fling. A vertical one shows a thumb while there is more
// than fits. Its owner gives it its size.
class CScrollViewport final : public CWidget {
 public:
  explicit CScrollViewport(DragMode direction) : direction_(direction), scroller_(direction) {}

  // Once, with a child of the viewport's element. False when memory is short.
  [[nodiscard]] bool SetContent(CElement& content);
  // The positions that the content may take.
  DragLimits GetRange() const;
  // In the viewport's coordinates; empty while there is no thumb.
  gfx::IntRect GetThumb() const;
  // For an owner that is about to move the content itself.
  void StopCoasting() { scroller_.StopCoasting(); }

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnWidthChanged() override { UpdateRange(); }
  void OnHeightChanged() override { UpdateRange(); }
  // Passes on the keys and the news of the focus.
  void Notify(Notification code) override;

 private:
  bool Build() override;
  void UpdateRange();
  void PlaceThumb();
  bool IsPointerOnThumb() const;

  DragMode direction_;
  CFlingScroller scroller_;
  WeakRef<CElement> content_;
  CElement* thumb_ = nullptr;  // an element, so that scrolling paints nothing
};
