#pragma once

#include "gfx/codec/image_decoder.h"

namespace gfx {

// Every colour type and depth, interlaced or not.
class PngImageDecoder final : public ImageDecoder {
 public:
  ImageFormat GetFormat() const override { return ImageFormat::Png; }

 private:
  bool onDecode(ByteView file, Bitmap& bitmap) const override;
};

}  // namespace gfx
