/*
 * Chooses a decoder by a file's first bytes and wraps its work, so that the bitmap is emptied
 * before onDecode and again if that fails. AllocateImage is the shared gate for sizes that headers
 * claim.
 */
#include "gfx/codec/image_decoder.h"

#include "gfx/codec/bmp_image_decoder.h"
#include "gfx/codec/jpeg_image_decoder.h"
#include "gfx/codec/png_image_decoder.h"

namespace gfx {
namespace {

constexpr uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};

constexpr CJpegImageDecoder kJpegDecoder;
constexpr PngImageDecoder kPngDecoder;
constexpr BmpImageDecoder kBmpDecoder;

bool StartsWith(ByteView file, ByteView signature) {
  // The length is tested first, so a file shorter than the signature is not read past its end.
  return file.size() >= signature.size() && std::equal(signature.begin(), signature.end(), file.begin());
}

}  // namespace

const ImageDecoder& ImageDecoder::Factory(ByteView file) {
  if (StartsWith(file, kJpegSignature)) return kJpegDecoder;
  if (StartsWith(file, kPngSignature)) return kPngDecoder;
  return kBmpDecoder;
}

bool ImageDecoder::Decode(ByteView file, Bitmap& bitmap) const {
  bitmap.Reset();
  if (onDecode(file, bitmap)) return true;
  bitmap.Reset();
  return false;
}

bool ImageDecoder::AllocateImage(Bitmap& bitmap, uint64_t width, uint64_t height) {
  constexpr uint64_t kMaxPixels = 4096 * 2304;
  // The sides are limited before they are multiplied, so a wrapped product cannot pass as a small
  // one.
  return width <= Bitmap::kMaxSide && height <= Bitmap::kMaxSide && width * height <= kMaxPixels &&
         bitmap.Allocate(width, height);
}

}  // namespace gfx
