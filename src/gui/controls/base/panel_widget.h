#pragma once

#include "gui/motion/fling_scroller.h"
#include "gui/motion/simple_drag_tracker.h"
#include "gui/theme.h"
#include "gui/widget/widget.h"

// A painted rectangle around a content element, which the pointer can drag, resize or fling.
class CPanelWidget : public CWidget {
 public:
  // What a press on the panel starts. With None it goes on to the parent.
  enum class PointerUse { None, Drag, Resize, Fling };

  // Clips its children. A control's parts go here.
  CElement& GetContentElement() const { return *content_; }

  void SetPointerUse(PointerUse use) { pointerUse_ = use; }
  CDragTracker& GetDragTracker() { return dragTracker_; }
  CSimpleDragTracker& GetResizeTracker() { return resizeTracker_; }
  CFlingScroller& GetFlingScroller() { return flingScroller_; }

  // Glow, frame and face, as far as the element's three switches ask for them.
  void Paint(gfx::Canvas& canvas) override;
  bool PaintsNothing() const override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  CPanelWidget* AsPanel() override { return this; }

  // Whoever changes these invalidates the element.
  gfx::Color faceColor = theme::unstyled::kPanelFace;
  gfx::Color frameColor = theme::unstyled::kPanelFrame;
  gfx::Color glowColor = gfx::kBlack;
  int32_t cornerRadius = 5;
  int32_t frameInset = 10;  // from the element's edges; the glow lies in this band

 protected:
  bool Build() override;

  // The content element keeps this far from the edges.
  int32_t contentOffsetX_ = 30;
  int32_t contentOffsetY_ = 30;

 private:
  CElement* content_ = nullptr;
  PointerUse pointerUse_ = PointerUse::None;
  CDragTracker dragTracker_;
  CSimpleDragTracker resizeTracker_;
  CFlingScroller flingScroller_;
};
