/*
 * Mends the chunk check sums in a copy of the input, then decodes it as a PNG under FuzzImage's
 * checks.
 */
#include <zlib.h>

#include <vector>

#include "gfx/codec/png_image_decoder.h"
#include "tests/fuzz/fuzz_image.h"

namespace {

// Otherwise nearly every mutation would end at the first check sum.
void MendCheckSums(MutableBytes file) {
  constexpr size_t kSignatureSize = 8, kTypeSize = 4;
  ByteReader in(file);
  in.Skip(kSignatureSize);
  while (!in.AtEnd()) {
    // The sum covers type and data but not the length field: a length of 13 takes 17 bytes.
    const ByteView chunk = in.Take(kTypeSize + in.ReadBigEndian<uint32_t>());
    // The reader now stands at the stored sum, which PNG keeps big-endian, hence the swap.
    if (!in.Failed()) WriteAt(file, in.Position(), __builtin_bswap32(crc32(0, chunk.data(), chunk.size())));
    in.Skip(sizeof(uint32_t));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(data, data + size);
  MendCheckSums(file);
  FuzzImage(gfx::PngImageDecoder(), file);
  return 0;
}
