// zlib's inflate and CRC-32, each call under the interrupt guard.
#pragma once

#include "platform/bytes.h"
#include "platform/pool.h"

// True only when the DEFLATE stream ends within `in` and its output fits `out`; `produced` counts what was written.
bool InflateRaw(ByteView in, MutableBytes out, size_t& produced);

enum class InflateFormat : uint8_t {
  Gzip,
  Deflate,  // meant as a zlib stream, but taken as raw DEFLATE data too, which some servers send under that name
};

// Inflates a whole gzip member or zlib stream, whose trailers zlib checks, into a buffer of its own. True only when
// the stream ends exactly at the end of `in` and its output stays within `limit`.
bool InflateWhole(ByteView in, InflateFormat format, size_t limit, PoolPtr<uint8_t[]>& out, size_t& size);

uint32_t Crc32(ByteView data);
