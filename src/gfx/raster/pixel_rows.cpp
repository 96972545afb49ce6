#include "gfx/raster/pixel_rows.h"

namespace gfx {
namespace {

using PixelPair = uint64_t;

constexpr PixelPair PairOf(Pixel pixel) { return PixelPair{pixel} << 32 | pixel; }

PixelPair LoadPair(const Pixel* pixels) {
  PixelPair pair;
  __builtin_memcpy(&pair, pixels, sizeof pair);
  return pair;
}

void StorePair(Pixel* pixels, PixelPair pair) { __builtin_memcpy(pixels, &pair, sizeof pair); }

void BlendOne(Pixel& backdrop, Pixel source) {
  if (AlphaOf(source) == kOpaque)
    backdrop = source;
  else if (source != kTransparent)
    backdrop = SourceOver(source, backdrop);
}

}  // namespace

void FillRow(std::span<Pixel> row, Pixel pixel) {
  const PixelPair pair = PairOf(pixel);
#pragma GCC unroll 4
  for (size_t i = 1; i < row.size(); i += 2) StorePair(&row[i - 1], pair);
  if (!row.empty()) row.back() = pixel;
}

void BlendPixel(std::span<Pixel> row, Pixel pixel) {
  if (AlphaOf(pixel) == kOpaque) return FillRow(row, pixel);
  // Backdrops are mostly flat, so the last result usually serves again.
  Pixel backdrop = kTransparent, blended = pixel;
  for (Pixel& target : row) {
    if (target != backdrop) blended = SourceOver(pixel, backdrop = target);
    target = blended;
  }
}

void BlendCoverage(std::span<Pixel> row, Pixel pixel, const uint8_t* coverage) {
  for (Pixel& target : row)
    if (const uint8_t covered = *coverage++) BlendOne(target, Fade(pixel, covered));
}

void BlendRow(std::span<Pixel> row, const Pixel* source, uint8_t alpha) {
  if (alpha != kOpaque) {
    for (Pixel& target : row)
      if (const Pixel pixel = *source++) target = SourceOver(Fade(pixel, alpha), target);
    return;
  }
  // Layers are mostly wholly clear or wholly opaque.
  constexpr PixelPair kAlphas = PairOf(kBlack);
  size_t i = 0;
  for (; i + 1 < row.size(); i += 2) {
    const PixelPair pair = LoadPair(source + i);
    if (pair == 0) continue;
    if ((pair & kAlphas) == kAlphas) {
      StorePair(&row[i], pair);
    } else {
      BlendOne(row[i], source[i]);
      BlendOne(row[i + 1], source[i + 1]);
    }
  }
  if (i < row.size()) BlendOne(row[i], source[i]);
}

}  // namespace gfx
