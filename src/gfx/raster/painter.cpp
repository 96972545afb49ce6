#include "gfx/raster/painter.h"

#include <cstring>

#include "gfx/raster/color_filter.h"
#include "gfx/raster/pixel_rows.h"

namespace gfx {
namespace {

constexpr int kChunkLength = 256;

void FadeBy(std::span<Pixel> pixels, const uint8_t* coverage) {
  for (Pixel& pixel : pixels) pixel = Fade(pixel, *coverage++);
}

}  // namespace

Painter::Painter(Bitmap& target, const Clip& clip, const Matrix& matrix, const Paint& paint)
    : target_(target), clip_(clip), paint_(paint), color_(Premultiply(paint.color)) {
  const RadialGradient& gradient = paint.gradient;
  if (gradient.radius > 0) {
    gradient_ = PixelMap::Inverting(matrix * Matrix::Translation(gradient.center.x, gradient.center.y) *
                                    Matrix::Scaling(gradient.radius, gradient.radius));
  }
}

// The general road: produce(x, y, pixels) makes a piece of a row, which is then clipped, faded and blended.
template <class Produce>
void Painter::Compose(const IntRect& area, uint8_t alpha, Produce produce) {
  Pixel buffer[kChunkLength];
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; x += kChunkLength) {
      const std::span<Pixel> pixels(buffer, std::min(kChunkLength, area.right - x));
      produce(x, y, pixels);
      if (clip_.shape) FadeBy(pixels, clip_.shape->mask.At(x, y));
      BlendRow(Row(x, y, pixels.size()), buffer, alpha);
    }
  }
}

template <class Produce>
void Painter::ComposePicture(const IntRect& area, Produce produce) {
  std::optional<ColorFilter> filter;
  if (paint_.colorMatrix) filter.emplace(*paint_.colorMatrix);
  Compose(area, AlphaOf(paint_.color), [&](int x, int y, std::span<Pixel> pixels) {
    produce(x, y, pixels);
    if (filter) filter->Apply(pixels);
  });
}

void Painter::Shade(int x, int y, std::span<Pixel> pixels) const {
  if (!gradient_) return FillRow(pixels, color_);
  SampleRadialGradient(*gradient_, paint_.gradient.centerColor, paint_.gradient.edgeColor, x, y, pixels);
}

void Painter::AddSpan(int x, int y, int length, uint8_t coverage) {
  if (IsPlain()) return BlendPixel(Row(x, y, length), Fade(color_, coverage));
  Compose(IntRect::At(x, y, length, 1), coverage,
          [this](int left, int row, std::span<Pixel> pixels) { Shade(left, row, pixels); });
}

void Painter::FillRect(const IntRect& area) {
  const IntRect visible = area.Intersection(clip_.bounds);
  for (int y = visible.top; y < visible.bottom; ++y) AddSpan(visible.left, y, visible.Width(), kOpaque);
}

void Painter::FillMask(const Mask& mask, int dx, int dy) {
  const IntRect area = mask.Bounds().Moved(dx, dy).Intersection(clip_.bounds);
  if (IsPlain()) {
    for (int y = area.top; y < area.bottom; ++y)
      BlendCoverage(Row(area.left, y, area.Width()), color_, mask.At(area.left - dx, y - dy));
    return;
  }
  Compose(area, kOpaque, [&](int x, int y, std::span<Pixel> pixels) {
    Shade(x, y, pixels);
    FadeBy(pixels, mask.At(x - dx, y - dy));
  });
}

void Painter::DrawPixels(const Bitmap& bitmap, const IntRect& source, int dx, int dy) {
  const IntRect area = source.Moved(dx, dy).Intersection(clip_.bounds);
  const auto from = [&](int x, int y) { return bitmap.Row(y - dy) + (x - dx); };
  const auto copy = [&](int x, int y, std::span<Pixel> to) { memcpy(to.data(), from(x, y), to.size_bytes()); };
  if (clip_.shape || paint_.colorMatrix) return ComposePicture(area, copy);

  const uint8_t alpha = AlphaOf(paint_.color);
  for (int y = area.top; y < area.bottom; ++y) {
    const std::span<Pixel> row = Row(area.left, y, area.Width());
    if (bitmap.IsOpaque() && alpha == kOpaque)
      copy(area.left, y, row);
    else
      BlendRow(row, from(area.left, y), alpha);
  }
}

void Painter::DrawSolid(Pixel pixel, bool opaque, const IntRect& place) {
  const IntRect area = place.Intersection(clip_.bounds);
  const auto fill = [pixel](int, int, std::span<Pixel> to) { FillRow(to, pixel); };
  if (clip_.shape || paint_.colorMatrix) return ComposePicture(area, fill);

  const uint8_t alpha = AlphaOf(paint_.color);
  Pixel source[kChunkLength];
  FillRow(source, pixel);
  for (int y = area.top; y < area.bottom; ++y) {
    if (opaque && alpha == kOpaque) {
      FillRow(Row(area.left, y, area.Width()), pixel);
      continue;
    }
    for (int x = area.left; x < area.right; x += kChunkLength)
      BlendRow(Row(x, y, std::min(kChunkLength, area.right - x)), source, alpha);
  }
}

void Painter::DrawSamples(const BitmapSampler& sampler, const IntRect& area) {
  ComposePicture(area.Intersection(clip_.bounds),
                 [&](int x, int y, std::span<Pixel> pixels) { sampler.Sample(x, y, pixels); });
}

}  // namespace gfx
