#include "gui/motion/fling_scroller.h"

#include <algorithm>

#include "gui/element/element.h"

namespace {

constexpr float kShortestGlide = 0.5f;  // seconds
constexpr float kMillisecondsPerSecond = 1000;
// Two reports that arrive almost at once give an absurd speed; this one still leaves the glide within 32 bits.
constexpr double kTopSpeed = 100'000;

int32_t WholeSpeed(double velocity) { return static_cast<int32_t>(std::clamp(velocity, -kTopSpeed, kTopSpeed)); }

}  // namespace

void CFlingScroller::Press() {
  StopCoasting();
  onThumb_ = false;
  tracker_.Begin();
}

void CFlingScroller::PressThumb(double gain) {
  StopCoasting();
  onThumb_ = true;
  tracker_.Begin(gain);
}

void CFlingScroller::Release() {
  tracker_.End();
  const CElement* element = tracker_.GetElement();
  if (!element || onThumb_) return;

  const int32_t speedX = WholeSpeed(tracker_.GetVelocity().x);
  const int32_t speedY = WholeSpeed(tracker_.GetVelocity().y);
  const bool movesX = speedX != 0 && tracker_.mode != DragMode::Vertical;
  const bool movesY = speedY != 0 && tracker_.mode != DragMode::Horizontal;
  if (!movesX && !movesY) return;

  x_ = PlanGlide(element->GetX(), speedX);
  y_ = PlanGlide(element->GetY(), speedY);
  animation_.duration =
      static_cast<uint32_t>(std::max({x_.seconds, y_.seconds, kShortestGlide}) * kMillisecondsPerSecond);
  animation_.easing = easing;
  animation_.Start();
}

// Under constant deceleration the mean speed is half the first.
CFlingScroller::Glide CFlingScroller::PlanGlide(int32_t start, int32_t velocity) const {
  const float seconds = static_cast<float>(std::max(velocity, -velocity)) / deceleration;
  return {start, static_cast<int32_t>(start + static_cast<double>(velocity) * seconds / 2), seconds};
}

// A glide goes one way only, so once each axis that it moves has been held at a limit, nothing is left to move: the
// rest of a fast fling would only repaint the element where it stands.
void CFlingScroller::OnAnimationStep(uint32_t, double progress) {
  CElement* element = tracker_.GetElement();
  if (!element) return;
  const int32_t x = x_.At(progress), y = y_.At(progress);
  MoveWithin(*element, x, y, tracker_.mode, tracker_.limits);
  const auto held = [](const Glide& glide, const AxisLimits& limits, int32_t at, bool moves) {
    return !moves || glide.start == glide.stop || limits.Clamp(at) != at;
  };
  if (held(x_, tracker_.limits.x, x, tracker_.mode != DragMode::Vertical) &&
      held(y_, tracker_.limits.y, y, tracker_.mode != DragMode::Horizontal))
    StopCoasting();
}
