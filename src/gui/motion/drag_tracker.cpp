#include "gui/motion/drag_tracker.h"

#include "gui/app/application.h"
#include "gui/element/element.h"
#include "gui/timing/clock.h"
#include "platform/hardware.h"

namespace {

constexpr int32_t kRestingDistance = 10;
constexpr double kShortestInterval = 0.001;  // seconds; stands in when the counter has not moved

}  // namespace

void MoveWithin(CElement& element, int32_t x, int32_t y, DragMode mode, const DragLimits& limits) {
  switch (mode) {
    case DragMode::Horizontal: return element.SetX(limits.x.Clamp(x));
    case DragMode::Vertical: return element.SetY(limits.y.Clamp(y));
    case DragMode::Both: return element.SetPosition(limits.x.Clamp(x), limits.y.Clamp(y));
  }
}

void CDragTracker::Begin(double gain) {
  sampleCount_ = 0;
  const CElement* element = GetElement();
  if (!element) return;
  Capture();
  startPosition_ = {element->GetAbsoluteX(), element->GetAbsoluteY()};
  startOffset_ = {element->GetX(), element->GetY()};
  gain_ = gain;
  lastPointer_ = GetStartPointer();
  lastTsc_ = ReadTsc();
}

void CDragTracker::OnPointerMove(ScreenPoint pointer) {
  Sample(pointer);
  CElement* element = GetElement();
  if (!element || !IsActive()) return;
  const CElement* parent = element->GetParent();
  const int32_t x = startPosition_.x + static_cast<int32_t>((pointer.x - GetStartPointer().x) * gain_);
  const int32_t y = startPosition_.y + static_cast<int32_t>((pointer.y - GetStartPointer().y) * gain_);
  if (parent)
    MoveWithin(*element, x - parent->GetAbsoluteX(), y - parent->GetAbsoluteY(), mode, limits);
  else
    MoveWithin(*element, x, y, mode, limits);
}

void CDragTracker::Sample(ScreenPoint pointer) {
  const uint64_t now = ReadTsc();
  const double seconds = now == lastTsc_ ? kShortestInterval : static_cast<double>(now - lastTsc_) / GetTscFrequency();
  samples_[sampleCount_++ % kSamples] = {(pointer.x - lastPointer_.x) / seconds,
                                         (pointer.y - lastPointer_.y) / seconds};
  lastPointer_ = pointer;
  lastTsc_ = now;
}

void CDragTracker::End() {
  ReleaseCapture();
  velocity_ = {};
  const bool sampled = std::exchange(sampleCount_, 0) >= kSamples;
  if (!sampled || AreNear(CApplication::GetInstance().GetPointerPosition(), GetStartPointer(), kRestingDistance))
    return;
  Velocity sum;
  for (const Velocity& sample : samples_) sum = {sum.x + sample.x, sum.y + sample.y};
  velocity_ = {sum.x / kSamples, sum.y / kSamples};
}
