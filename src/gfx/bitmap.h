#pragma once

#include <span>

#include "gfx/color.h"
#include "gfx/geometry.h"
#include "platform/pool.h"

namespace gfx {

// Premultiplied 32-bit pixels, top row first, each row directly after the one before.
class Bitmap : public PoolObject {
 public:
  static constexpr int kMaxSide = 16384;
  // From this size on, the pixels take whole pages.
  static constexpr size_t kPagesFrom = 64 << 10;

  constexpr Bitmap() = default;
  // Over the caller's memory, which must outlive the bitmap.
  Bitmap(Pixel* pixels, int width, int height) : pixels_(pixels), width_(width), height_(height) {}
  Bitmap(Bitmap&& other) noexcept { *this = std::move(other); }
  Bitmap& operator=(Bitmap&& other) noexcept;

  // Gives the bitmap transparent pixels of its own. Without memory, or with a side outside 1 to kMaxSide, it is left
  // empty.
  [[nodiscard]] bool Allocate(int width, int height);
  void Reset() { *this = Bitmap(); }
  void Erase(Color color = kTransparent);
  // For a bitmap that was filled with Colors: makes them Pixels, and notes whether all are opaque.
  void PremultiplyColors();

  int Width() const { return width_; }
  int Height() const { return height_; }
  IntRect Bounds() const { return IntRect::FromSize(width_, height_); }
  bool IsEmpty() const { return pixels_ == nullptr; }

  std::span<Pixel> Pixels() { return {pixels_, static_cast<size_t>(width_ * height_)}; }
  std::span<const Pixel> Pixels() const { return {pixels_, static_cast<size_t>(width_ * height_)}; }
  Pixel* Row(int y) { return pixels_ + y * width_; }
  const Pixel* Row(int y) const { return pixels_ + y * width_; }
  Pixel At(int x, int y) const { return Row(y)[x]; }

  // A promise that no pixel is translucent: the bitmap is then copied where another would be blended.
  void SetOpaque(bool opaque) { opaque_ = opaque; }
  bool IsOpaque() const { return opaque_; }

 private:
  // Pixels of their own: pool for a small bitmap, whole pages for one as big as a screen.
  PoolPtr<Pixel[]> storage_;
  PageBlock pages_;
  Pixel* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool opaque_ = false;
};

}  // namespace gfx
