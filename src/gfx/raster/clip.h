#pragma once

#include "gfx/raster/mask.h"
#include "platform/ref_counted.h"

namespace gfx {

struct ClipShape final : RefCounted {
  Mask mask;
};

// The pixels that may be drawn.
struct Clip {
  IntRect bounds;
  Ref<ClipShape> shape;  // none for a plain rectangle; else it spans at least `bounds`
};

}  // namespace gfx
