#pragma once

#include <cstdint>

// Whoever an animation moves. The tag tells a client's animations apart.
class CAnimationClient {
 public:
  virtual void OnAnimationStart(uint32_t /*tag*/) {}
  virtual void OnAnimationStep(uint32_t /*tag*/, double /*easedProgress*/) {}
  // After the last step of every run. It may start the animation again, or destroy it.
  virtual void OnAnimationFinished(uint32_t /*tag*/) {}

 protected:
  ~CAnimationClient() = default;
};
