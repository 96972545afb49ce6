#pragma once

#include "gfx/bitmap.h"
#include "gfx/paint.h"
#include "gfx/raster/clip.h"
#include "gfx/raster/rasterizer.h"
#include "gfx/raster/sampler.h"

namespace gfx {

// Puts a paint, or pictures, on the pixels of a bitmap that a clip leaves. Positions are the bitmap's own.
class Painter final : public SpanSink {
 public:
  // `matrix` places the paint's gradient.
  Painter(Bitmap& target, const Clip& clip, const Matrix& matrix, const Paint& paint);

  // The span must lie within the clip's bounds.
  void AddSpan(int x, int y, int length, uint8_t coverage) override;
  void FillRect(const IntRect& area);
  void FillMask(const Mask& mask, int dx, int dy);

  // The part `source` of the bitmap, moved by (dx, dy).
  void DrawPixels(const Bitmap& bitmap, const IntRect& source, int dx, int dy);
  // The same for a bitmap of `place`'s size whose pixels all are `pixel`.
  void DrawSolid(Pixel pixel, bool opaque, const IntRect& place);
  void DrawSamples(const BitmapSampler& sampler, const IntRect& area);

 private:
  std::span<Pixel> Row(int x, int y, int length) { return {target_.Row(y) + x, static_cast<size_t>(length)}; }
  bool IsPlain() const { return !gradient_ && !clip_.shape; }
  void Shade(int x, int y, std::span<Pixel> pixels) const;
  template <class Produce>
  void Compose(const IntRect& area, uint8_t alpha, Produce produce);
  template <class Produce>
  void ComposePicture(const IntRect& area, Produce produce);

  Bitmap& target_;
  const Clip& clip_;
  const Paint& paint_;
  Pixel color_;
  std::optional<PixelMap> gradient_;
};

}  // namespace gfx
