#include "gfx/raster/mask.h"

namespace gfx {

bool Mask::Allocate(const IntRect& bounds) {
  bounds_ = bounds;
  coverage_ = bounds.IsEmpty() ? nullptr : PoolArray<uint8_t>(Size());
  if (!coverage_) bounds_ = {};
  return coverage_ != nullptr;
}

}  // namespace gfx
