#include "gfx/raster/color_filter.h"

#include "gfx/geometry.h"

namespace gfx {
namespace {

constexpr int kFractionBits = 12;
constexpr int kOne = 1 << kFractionBits;
constexpr size_t kRowLength = 5;

enum Row { kRed, kGreen, kBlue, kAlpha };

}  // namespace

ColorFilter::ColorFilter(const ColorMatrix& matrix) {
  std::transform(matrix.begin(), matrix.end(), weights_.begin(), [](float weight) { return Round(weight * kOne); });
}

Pixel ColorFilter::Filter(Pixel pixel) const {
  const Color color = Unpremultiply(pixel);
  const int64_t inputs[kRowLength] = {RedOf(color), GreenOf(color), BlueOf(color), AlphaOf(color), 1};
  const auto channel = [&](Row row) {
    int64_t sum = kOne / 2;
    for (size_t i = 0; i < kRowLength; ++i) sum += inputs[i] * weights_[row * kRowLength + i];
    return static_cast<uint8_t>(std::clamp<int64_t>(sum >> kFractionBits, 0, kOpaque));
  };
  return Premultiply(Argb(channel(kAlpha), channel(kRed), channel(kGreen), channel(kBlue)));
}

void ColorFilter::Apply(std::span<Pixel> row) const {
  Pixel input = kTransparent, output = Filter(input);
  for (Pixel& pixel : row) {
    if (pixel != input) output = Filter(input = pixel);
    pixel = output;
  }
}

}  // namespace gfx
