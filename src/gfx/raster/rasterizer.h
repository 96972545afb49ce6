// Scan conversion and blur, by AGG. These parts of it are templates built with our own flags, so they need no guard.
#pragma once

#include "gfx/paint.h"
#include "gfx/path.h"
#include "gfx/raster/mask.h"

namespace gfx {

// Takes a shape as runs of equally covered pixels.
class SpanSink {
 public:
  virtual void AddSpan(int x, int y, int length, uint8_t coverage) = 0;

 protected:
  ~SpanSink() = default;
};

struct Shape {
  const Path& path;
  const Matrix& matrix;
  bool antiAlias;
  // The edges are cut here, which moves them by a hair. So that every clip sees the same shape, it is never the clip.
  IntRect frame;

  // The pixels that the shape may touch.
  IntRect Bounds() const;
};

// Hands on the part of the shape within `area`. False without memory.
bool Rasterize(const Shape& shape, const IntRect& area, SpanSink& sink);
// The part within the mask's bounds.
bool Rasterize(const Shape& shape, Mask& mask);

// How far a blur reaches beyond its shape.
int BlurMargin(const Blur& blur);
// A mask larger by the margin on every side; empty without memory.
Mask Blurred(const Mask& sharp, const Blur& blur);

void FreeRasterizerMemory();

}  // namespace gfx
