// LZMA data as firmware volumes store it: 5 property bytes, the 64-bit size of the result, then the stream.
#pragma once

#include "platform/bytes.h"

inline constexpr size_t kLzmaHeaderSize = 13;

// The size that the header announces, or nothing when `packed` is too short for a header.
std::optional<uint64_t> LzmaDecodedSize(ByteView packed);

// Fills all of `out`, whose size must be the announced one. False when the stream is damaged or ends early.
bool DecodeLzma(ByteView packed, MutableBytes out);
