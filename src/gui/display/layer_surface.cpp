#include "gui/display/layer_surface.h"

#include <algorithm>

namespace {

struct ChannelSums {
  int red = 0;
  int green = 0;
  int blue = 0;

  void Add(gfx::Pixel pixel, int times) {
    red += gfx::RedOf(pixel) * times;
    green += gfx::GreenOf(pixel) * times;
    blue += gfx::BlueOf(pixel) * times;
  }
};

// Blurs one row or column in place with a sliding window. Beyond its ends, the end pixels repeat.
class LineBlur {
 public:
  LineBlur(int radius, int longestLine)
      : radius_(radius), line_(PoolArray<gfx::Pixel>(longestLine)), averages_(PoolArray<uint8_t>(Taps() * kLevels)) {
    for (int sum = 0; averages_ && sum < Taps() * kLevels; ++sum) averages_[sum] = static_cast<uint8_t>(sum / Taps());
  }

  bool IsUsable() const { return line_ && averages_; }

  void Apply(gfx::Pixel* pixels, int count, int step) {
    for (int i = 0; i < count; ++i) line_[i] = pixels[i * step];
    const auto at = [&](int i) { return line_[std::clamp(i, 0, count - 1)]; };
    ChannelSums sums;
    for (int i = -radius_; i <= radius_; ++i) sums.Add(at(i), 1);
    for (int i = 0; i < count; ++i) {
      pixels[i * step] = gfx::Argb(gfx::kOpaque, averages_[sums.red], averages_[sums.green], averages_[sums.blue]);
      sums.Add(at(i + radius_ + 1), 1);
      sums.Add(at(i - radius_), -1);
    }
  }

 private:
  static constexpr int kLevels = 256;

  int Taps() const { return 2 * radius_ + 1; }

  int radius_;
  PoolPtr<gfx::Pixel[]> line_;
  PoolPtr<uint8_t[]> averages_;  // by sum
};

}  // namespace

std::unique_ptr<CLayerSurface> CLayerSurface::Create(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<CLayerSurface> layer(new CLayerSurface);
  if (!layer || !layer->bitmap_.Allocate(width, height)) return nullptr;
  layer->canvas_.SetBitmap(layer->bitmap_);
  return layer;
}

bool CLayerSurface::IsBlank() const {
  const auto pixels = bitmap_.Pixels();
  return std::all_of(pixels.begin(), pixels.end(), [](gfx::Pixel pixel) { return pixel == gfx::kTransparent; });
}

bool CLayerSurface::IsSolid() const {
  const auto pixels = bitmap_.Pixels();
  return std::all_of(pixels.begin(), pixels.end(),
                     [](gfx::Pixel pixel) { return gfx::AlphaOf(pixel) == gfx::kOpaque; });
}

void CLayerSurface::BoxBlur(gfx::Bitmap& bitmap, int radius) {
  LineBlur blur(radius, std::max(bitmap.Width(), bitmap.Height()));
  if (!blur.IsUsable()) return;
  for (int y = 0; y < bitmap.Height(); ++y) blur.Apply(bitmap.Row(y), bitmap.Width(), 1);
  for (int x = 0; x < bitmap.Width(); ++x) blur.Apply(bitmap.Row(0) + x, bitmap.Height(), bitmap.Width());
}
