#pragma once

#include "gui/motion/animation.h"
#include "gui/motion/drag_tracker.h"

// Drags an element with the pointer, and lets it coast to a stop when it is let go in motion.
class CFlingScroller final : CAnimationClient {
 public:
  explicit CFlingScroller(DragMode mode = DragMode::Both) { tracker_.mode = mode; }

  void SetElement(CElement* element) { tracker_.SetElement(element); }
  void SetLimits(const DragLimits& limits) { tracker_.limits = limits; }  // of dragging and of coasting
  const CDragTracker& GetDragTracker() const { return tracker_; }

  // On pointer-down.
  void Press();
  // On pointer-down on a scroll bar's thumb: the element moves `gain` times as far as the pointer (a negative number,
  // since content and thumb go opposite ways), and does not coast.
  void PressThumb(double gain);
  // On pointer-up.
  void Release();

  void StopCoasting() { animation_.Stop(); }

  float deceleration = 1400;  // pixels per second squared
  Easing easing = EaseOutQuad;

 private:
  // The way that one axis has to go.
  struct Glide {
    int32_t start = 0;
    int32_t stop = 0;
    float seconds = 0;

    int32_t At(double progress) const { return static_cast<int32_t>(start + (stop - start) * progress); }
  };

  Glide PlanGlide(int32_t start, int32_t velocity) const;
  void OnAnimationStep(uint32_t tag, double progress) override;

  CDragTracker tracker_;
  CAnimation animation_{this};
  Glide x_;
  Glide y_;
  bool onThumb_ = false;
};
