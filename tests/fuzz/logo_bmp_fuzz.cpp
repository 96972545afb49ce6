#include "engine/logo/decoders.h"
#include "tests/host/uefi/firmware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!gBS) host::PowerOn();
  PixelImage image;
  DecodeBmp({data, size}, image);
  return 0;
}
