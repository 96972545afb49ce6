// Finds, for a pixel of the target, the matching point of a picture or a gradient.
#pragma once

#include <optional>

#include "gfx/bitmap.h"

namespace gfx {

// A matrix in fixed point. Each pixel's result depends on its own position alone, wherever a row begins.
class PixelMap {
 public:
  static constexpr int kFractionBits = 24;
  static constexpr int64_t kOne = int64_t{1} << kFractionBits;

  struct Position {
    int64_t x;
    int64_t y;
  };

  // The way back through `toTarget`; nothing when there is none.
  static std::optional<PixelMap> Inverting(const Matrix& toTarget);

  Position CenterOf(int x, int y) const {
    return {origin_.x + x * right_.x + y * down_.x, origin_.y + x * right_.y + y * down_.y};
  }
  void StepRight(Position& position) const {
    position.x += right_.x;
    position.y += right_.y;
  }

 private:
  Position origin_, right_, down_;
};

// Smooth samples of the part `source` of a bitmap.
class BitmapSampler {
 public:
  // Beyond the part lie its own edge pixels, or nothing, which gives a turned picture smooth edges.
  enum class Edge { Extend, Transparent };

  BitmapSampler(const Bitmap& bitmap, const IntRect& source, const PixelMap& map, Edge edge)
      : bitmap_(bitmap), source_(source), map_(map), edge_(edge) {}

  void Sample(int x, int y, std::span<Pixel> row) const;

 private:
  Pixel Fetch(int64_t x, int64_t y) const;

  const Bitmap& bitmap_;
  IntRect source_;
  PixelMap map_;
  Edge edge_;
};

// A gradient from the origin to the circle of radius 1, in the space that `map` leads to.
void SampleRadialGradient(const PixelMap& map, Color center, Color edge, int x, int y, std::span<Pixel> row);

}  // namespace gfx
