/*
 * Narrows what the shared JPEG reader accepts to JFIF files without a restart interval and with
 * plain sampling, then decodes straight into the bitmap's pixels.
 */
#include "gfx/codec/jpeg_image_decoder.h"

#include "gfx/codec/jpeg.h"

namespace gfx {

bool CJpegImageDecoder::onDecode(ByteView file, Bitmap& bitmap) const {
  const std::optional<JpegImage> image = JpegReadSegments(file);
  if (!image || !image->isJfif || image->restartInterval || !image->HasPlainSampling()) return false;
  if (!AllocateImage(bitmap, image->width, image->height)) return false;
  bitmap.SetOpaque(true);
  return JpegDecodeImage(*image, bitmap.Pixels(), kOpaque);
}

}  // namespace gfx
