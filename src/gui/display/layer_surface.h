#pragma once

#include <memory>

#include "gfx/canvas.h"

// The off-screen picture of one element, and the canvas that draws into it.
class CLayerSurface : public PoolObject {
 public:
  // Transparent. Null without memory or area.
  static std::unique_ptr<CLayerSurface> Create(int width, int height);

  gfx::Bitmap& GetBitmap() { return bitmap_; }
  gfx::Canvas& GetCanvas() { return canvas_; }

  bool IsBlank() const;  // every pixel is transparent
  bool IsSolid() const;  // every pixel is opaque

  // Averages every pixel with those up to `radius` away, and makes it opaque. Without memory nothing changes.
  static void BoxBlur(gfx::Bitmap& bitmap, int radius);

 private:
  gfx::Bitmap bitmap_;
  gfx::Canvas canvas_;
};
