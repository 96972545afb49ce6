#include "gfx/bitmap.h"

#include <utility>

#include "gfx/raster/pixel_rows.h"

namespace gfx {

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  storage_ = std::move(other.storage_);
  pages_ = std::move(other.pages_);
  pixels_ = std::exchange(other.pixels_, nullptr);
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  opaque_ = std::exchange(other.opaque_, false);
  return *this;
}

bool Bitmap::Allocate(int width, int height) {
  Reset();
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  const size_t count = static_cast<size_t>(width) * height;
  if (count * sizeof(Pixel) >= kPagesFrom) {
    pages_ = PageBlock(count * sizeof(Pixel));
    pixels_ = static_cast<Pixel*>(pages_.get());
    if (pixels_) std::fill_n(pixels_, count, kTransparent);
  } else {
    storage_ = PoolArray<Pixel>(count);
    pixels_ = storage_.get();
  }
  if (!pixels_) return false;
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
