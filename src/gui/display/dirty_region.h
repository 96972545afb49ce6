#pragma once

#include <array>
#include <span>

#include "gfx/geometry.h"

// The parts of the screen that must be composed again, as a few rectangles of which no two overlap.
class DirtyRegion {
 public:
  static constexpr size_t kCapacity = 40;

  // Merges the area with all that it overlaps. One rectangle too many turns the region into the whole screen.
  void Add(gfx::IntRect area, const gfx::IntRect& screen);
  void Clear() { count_ = 0; }
  std::span<const gfx::IntRect> Rects() const { return {rects_.data(), count_}; }

 private:
  std::array<gfx::IntRect, kCapacity> rects_;
  size_t count_ = 0;
};
