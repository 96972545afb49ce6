#include "gfx/bitmap.h"

#include <utility>

#include "gfx/raster/pixel_rows.h"

namespace gfx {

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  storage_ = std::move(other.storage_);
  pixels_ = std::exchange(other.pixels_, nullptr);
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  opaque_ = std::exchange(other.opaque_, false);
  return *this;
}

bool Bitmap::Allocate(int width, int height) {
  Reset();
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  storage_ = PoolArray<Pixel>(width * height);
  if (!storage_) return false;
  pixels_ = storage_.get();
  width_ = width;
  height_ = height;
  return true;
}

void Bitmap::Erase(Color color) { FillRow(Pixels(), Premultiply(color)); }

void Bitmap::PremultiplyColors() {
  opaque_ = true;
  for (Pixel& pixel : Pixels()) {
    if (AlphaOf(pixel) == kOpaque) continue;
    pixel = Premultiply(pixel);
    opaque_ = false;
  }
}

}  // namespace gfx
