#pragma once

#include "gfx/codec/image_decoder.h"

namespace gfx {

// Baseline JFIF files of three components, sampled 4:4:4 or 4:2:0.
class CJpegImageDecoder final : public ImageDecoder {
 public:
  ImageFormat GetFormat() const override { return ImageFormat::Jpeg; }

 private:
  bool onDecode(ByteView file, Bitmap& bitmap) const override;
};

}  // namespace gfx
