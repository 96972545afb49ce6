#pragma once

#include <array>

#include "gui/motion/pointer_tracker.h"

// In pixels per second.
struct Velocity {
  double x = 0;
  double y = 0;
};

// Moves an element with the pointer, within limits in its parent's coordinates, and measures the pointer's speed.
class CDragTracker final : public CPointerTracker {
 public:
  // On pointer-down. The element moves `gain` times as far as the pointer.
  void Begin(double gain = 1);
  // On pointer-up.
  void End();
  // Of the last five moves before End; 0 when there were fewer, or when the pointer ended near where it began.
  Velocity GetVelocity() const { return velocity_; }

  // Where the element stood in its parent at Begin.
  ScreenPoint GetStartPosition() const { return startOffset_; }

  void OnPointerMove(ScreenPoint pointer) override;

 private:
  static constexpr size_t kSamples = 5;

  void Sample(ScreenPoint pointer);

  ScreenPoint startPosition_;  // of the element, on the screen
  ScreenPoint startOffset_;
  double gain_ = 1;
  ScreenPoint lastPointer_;
  uint64_t lastTsc_ = 0;
  std::array<Velocity, kSamples> samples_;
  size_t sampleCount_ = 0;
  Velocity velocity_;
};

// Sets the element's x, y or both, as the mode says, within the limits.
void MoveWithin(CElement& element, int32_t x, int32_t y, DragMode mode, const DragLimits& limits);
