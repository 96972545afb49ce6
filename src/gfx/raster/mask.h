#pragma once

#include "gfx/geometry.h"
#include "platform/pool.h"

namespace gfx {

// How much of each pixel of a rectangle is covered, from 0 to 255.
class Mask {
 public:
  // Starts uncovered. False, leaving the mask empty, without memory or area.
  [[nodiscard]] bool Allocate(const IntRect& bounds);

  const IntRect& Bounds() const { return bounds_; }
  size_t Size() const { return static_cast<size_t>(bounds_.Width()) * bounds_.Height(); }
  uint8_t* At(int x, int y) { return coverage_.get() + Offset(x, y); }
  const uint8_t* At(int x, int y) const { return coverage_.get() + Offset(x, y); }

 private:
  size_t Offset(int x, int y) const {
    return static_cast<size_t>(y - bounds_.top) * bounds_.Width() + (x - bounds_.left);
  }

  IntRect bounds_;
  PoolPtr<uint8_t[]> coverage_;
};

}  // namespace gfx
