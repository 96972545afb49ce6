#include "gfx/raster/sampler.h"

#include <agg_math.h>

#include <cmath>

namespace gfx {
namespace {

constexpr int kWeightBits = 8;
constexpr unsigned kFullWeight = 1 << kWeightBits;

// `weight` / kFullWeight of the way from one set of spread channels to another.
uint64_t Mix(uint64_t from, uint64_t to, unsigned weight) {
  return (from * (kFullWeight - weight) + to * weight) >> kWeightBits & kChannelLanes;
}

unsigned WeightOf(int64_t position) { return position >> (PixelMap::kFractionBits - kWeightBits) & (kFullWeight - 1); }

// How far a position lies from the origin, as a weight.
unsigned DistanceOf(PixelMap::Position position) {
  constexpr int kBits = 15;  // the sum of two squares must fit 32 bits
  const int64_t x = std::abs(position.x), y = std::abs(position.y);
  if (x >= PixelMap::kOne || y >= PixelMap::kOne) return kFullWeight;
  const auto square = [](int64_t value) {
    value >>= PixelMap::kFractionBits - kBits;
    return static_cast<unsigned>(value * value);
  };
  return std::min(agg::fast_sqrt(square(x) + square(y)) >> (kBits - kWeightBits), kFullWeight);
}

}  // namespace

std::optional<PixelMap> PixelMap::Inverting(const Matrix& toTarget) {
  constexpr float kLargest = 1 << 22;  // times a coordinate, in fixed point, it must fit 63 bits
  Matrix back;
  if (!toTarget.Invert(back)) return std::nullopt;
  for (const float value : {back.xx, back.xy, back.dx, back.yx, back.yy, back.dy})
    if (!(std::fabs(value) < kLargest)) return std::nullopt;

  const auto fixed = [](float x, float y) {
    return Position{static_cast<int64_t>(x * kOne), static_cast<int64_t>(y * kOne)};
  };
  const Point origin = back.Map({0.5f, 0.5f});
  PixelMap map;
  map.origin_ = fixed(origin.x, origin.y);
  map.right_ = fixed(back.xx, back.yx);
  map.down_ = fixed(back.xy, back.yy);
  return map;
}

Pixel BitmapSampler::Fetch(int64_t x, int64_t y) const {
  const int64_t column = std::clamp<int64_t>(x, source_.left, source_.right - 1);
  const int64_t row = std::clamp<int64_t>(y, source_.top, source_.bottom - 1);
  if (edge_ == Edge::Transparent && (column != x || row != y)) return kTransparent;
  return bitmap_.At(column, row);
}

void BitmapSampler::Sample(int x, int y, std::span<Pixel> row) const {
  // Measured from pixel centres, and rounded to the nearest weight.
  constexpr int64_t kOffset = PixelMap::kOne / 2 - PixelMap::kOne / kFullWeight / 2;
  PixelMap::Position at = map_.CenterOf(x, y);
  at.x -= kOffset;
  at.y -= kOffset;
  for (Pixel& sample : row) {
    const int64_t left = at.x >> PixelMap::kFractionBits, top = at.y >> PixelMap::kFractionBits;
    Pixel a, b, c, d;
    if (left >= source_.left && left + 1 < source_.right && top >= source_.top && top + 1 < source_.bottom) {
      const Pixel* upper = bitmap_.Row(top) + left;
      const Pixel* lower = upper + bitmap_.Width();
      a = upper[0], b = upper[1], c = lower[0], d = lower[1];
    } else {
      a = Fetch(left, top), b = Fetch(left + 1, top), c = Fetch(left, top + 1), d = Fetch(left + 1, top + 1);
    }
    if (a == b && a == c && a == d) {
      sample = a;
    } else {
      const unsigned across = WeightOf(at.x);
      sample = GatherChannels(Mix(Mix(SpreadChannels(a), SpreadChannels(b), across),
                                  Mix(SpreadChannels(c), SpreadChannels(d), across), WeightOf(at.y)));
    }
    map_.StepRight(at);
  }
}

void SampleRadialGradient(const PixelMap& map, Color center, Color edge, int x, int y, std::span<Pixel> row) {
  PixelMap::Position at = map.CenterOf(x, y);
  for (Pixel& sample : row) {
    sample = Premultiply(GatherChannels(Mix(SpreadChannels(center), SpreadChannels(edge), DistanceOf(at))));
    map.StepRight(at);
  }
}

}  // namespace gfx
