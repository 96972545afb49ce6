#pragma once

#include "gfx/codec/image_decoder.h"

namespace gfx {

// 1, 2, 4, 8, 16, 24 and 32 bits per pixel; plain, with bit fields or run-length coded; either row order.
class BmpImageDecoder final : public ImageDecoder {
 public:
  ImageFormat GetFormat() const override { return ImageFormat::Bmp; }

 private:
  bool onDecode(ByteView file, Bitmap& bitmap) const override;
};

// Pixels that the caller keeps, top row first, each row right after the one before.
struct PixelGrid {
  Pixel* pixels = nullptr;
  int width = 0;
  int height = 0;

  Pixel* Row(int y) const { return pixels + static_cast<size_t>(y) * width; }
};

// The same decoding into the caller's pixels, which must have the file's size. The colours stay unpremultiplied.
[[nodiscard]] bool DecodeBmpInto(ByteView file, const PixelGrid& grid);

}  // namespace gfx
