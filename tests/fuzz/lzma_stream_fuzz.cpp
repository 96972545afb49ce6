// The input is the LZMA data of a compressed section of a firmware image: its header, then the stream.
#include "tests/host/uefi/data.h"
#include "tests/host/uefi/run.h"
#include "update/image/lzma_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr uint64_t kLargest = 1 << 20;        // larger results only take longer to make
  const host::Bytes packed(data, data + size);  // exactly sized, so that a read past the end is caught
  const std::optional<uint64_t> announced = LzmaDecodedSize(packed);
  if (!announced) {
    if (size >= kLzmaHeaderSize) host::Fail("a whole header was refused");
    return 0;
  }
  if (*announced > kLargest) return 0;
  host::Bytes out(*announced);
  DecodeLzma(packed, out);
  return 0;
}
