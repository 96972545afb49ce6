/*
 * Runs the logo's BMP decoder on the input, powering the host on first if gBS is null.
 */
#include "engine/logo/decoders.h"
#include "tests/host/uefi/firmware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!gBS) host::PowerOn();
  PixelImage image;
  IgnoreStatus(DecodeBmp({data, size}, image), "a fuzzed input may well be refused: only a fault counts");
  return 0;
}
