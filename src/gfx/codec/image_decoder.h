#pragma once

#include "gfx/bitmap.h"
#include "platform/bytes.h"

namespace gfx {

enum class ImageFormat { Bmp, Jpeg, Png };

// Decoders keep no state, so there is one constant object of each.
class ImageDecoder {
 public:
  // JPEG or PNG by the first bytes; anything else is left to the BMP decoder.
  static const ImageDecoder& Factory(ByteView file);

  virtual ImageFormat GetFormat() const = 0;
  // The file may be hostile. On failure the bitmap is left empty.
  [[nodiscard]] bool Decode(ByteView file, Bitmap& bitmap) const;

 protected:
  ~ImageDecoder() = default;

  // Refuses more than a 4K screen holds: a few bytes of header must not be able to claim all memory.
  [[nodiscard]] static bool AllocateImage(Bitmap& bitmap, uint64_t width, uint64_t height);

  // Gets an empty bitmap, and may leave anything in it on failure.
  virtual bool onDecode(ByteView file, Bitmap& bitmap) const = 0;
};

[[nodiscard]] inline bool DecodeImage(ByteView file, Bitmap& bitmap) {
  return ImageDecoder::Factory(file).Decode(file, bitmap);
}

}  // namespace gfx
