/*
 * Decodes the input as a BMP under FuzzImage's pixel checks.
 */
#include "gfx/codec/bmp_image_decoder.h"
#include "tests/fuzz/fuzz_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzImage(gfx::BmpImageDecoder(), {data, size});
  return 0;
}
