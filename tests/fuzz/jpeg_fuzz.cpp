/*
 * Gives the same bytes to two JPEG decoders in turn, the logo's and the gfx one, and ignores both
 * results.
 */
#include "engine/logo/decoders.h"
#include "gfx/codec/jpeg_image_decoder.h"
#include "tests/host/uefi/firmware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!gBS) host::PowerOn();
  PixelImage logo;
  IgnoreStatus(DecodeJpeg({data, size}, logo), "a fuzzed input may well be refused: only a fault counts");
  gfx::Bitmap picture;
  (void)gfx::CJpegImageDecoder().Decode({data, size}, picture);
  return 0;
}
