#pragma once

#include "gfx/codec/image_decoder.h"

namespace gfx {

// 1, 2, 4, 8, 16, 24 and 32 bits per pixel; plain, with bit fields or run-length coded; either row order.
class BmpImageDecoder final : public ImageDecoder {
 public:
  ImageFormat GetFormat() const override { return ImageFormat::Bmp; }

 private:
  bool OnDecode(ByteView file, Bitmap& bitmap) const override;
};

}  // namespace gfx
