// The inner loops of nearly every frame. They use integers only, and move two pixels at a time where they can.
#pragma once

#include <span>

#include "gfx/color.h"

namespace gfx {

void FillRow(std::span<Pixel> row, Pixel pixel);

// Each puts something over `row`: one pixel everywhere; one pixel, as far as `coverage` says; other pixels, faded.
void BlendPixel(std::span<Pixel> row, Pixel pixel);
void BlendCoverage(std::span<Pixel> row, Pixel pixel, const uint8_t* coverage);
void BlendRow(std::span<Pixel> row, const Pixel* source, uint8_t alpha);

}  // namespace gfx
