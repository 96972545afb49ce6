#include "update/image/lzma_decoder.h"

#include <cstdlib>

#include "platform/library_call.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
extern "C" {
#include <lzma/LzmaDec.c>
}
#pragma GCC diagnostic pop

namespace {

// Runs inside the guard, where only malloc and free may be called.
void* Allocate(void*, size_t size) { return malloc(size); }
void Free(void*, void* block) { free(block); }
ISzAlloc gAllocator = {Allocate, Free};

}  // namespace

std::optional<uint64_t> LzmaDecodedSize(ByteView packed) { return ReadAt<uint64_t>(packed, LZMA_PROPS_SIZE); }

bool DecodeLzma(ByteView packed, MutableBytes out) {
  if (LzmaDecodedSize(packed) != out.size()) return false;
  SizeT outSize = out.size();
  SizeT inSize = packed.size() - kLzmaHeaderSize;
  ELzmaStatus status;
  SRes result;
  {
    const LibraryCall guard;
    result = LzmaDecode(out.data(), &outSize, packed.data() + kLzmaHeaderSize, &inSize, packed.data(), LZMA_PROPS_SIZE,
                        LZMA_FINISH_END, &status, &gAllocator);
  }
  // The stream may or may not close with an end mark after the announced size; the decoder accepts both.
  return result == SZ_OK && outSize == out.size();
}
