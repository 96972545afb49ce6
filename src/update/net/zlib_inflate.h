// zlib's inflate and CRC-32, each call under the interrupt guard.
#pragma once

#include "platform/bytes.h"
#include "platform/pool.h"

// Raw DEFLATE data, named and called as the small decoder that zip readers know. The lengths come in as the room and
// the input, and go out as what was written and what was read. 0 only when the stream ends within the input and its
// output fits.
int puff(uint8_t* destination, size_t* destinationLength, const uint8_t* source, size_t* sourceLength);

enum class InflateFormat : uint8_t {
  Gzip,
  Deflate,  // meant as a zlib stream, but taken as raw DEFLATE data too, which some servers send under that name
};

// Inflates a whole gzip member or zlib stream, whose trailers zlib checks, into a buffer of its own. True only when
// the stream ends exactly at the end of `in` and its output stays within `limit`.
bool InflateWhole(ByteView in, InflateFormat format, size_t limit, PoolPtr<uint8_t[]>& out, size_t& size);

uint32_t Crc32(ByteView data);
