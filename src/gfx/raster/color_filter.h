#pragma once

#include <span>

#include "gfx/color.h"

namespace gfx {

// A colour matrix in fixed point.
class ColorFilter {
 public:
  explicit ColorFilter(const ColorMatrix& matrix);

  void Apply(std::span<Pixel> row) const;

 private:
  Pixel Filter(Pixel pixel) const;

  std::array<int, std::tuple_size_v<ColorMatrix>> weights_;
};

}  // namespace gfx
