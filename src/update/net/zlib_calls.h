// zlib's raw inflate and CRC-32, each call under the interrupt guard.
#pragma once

#include "platform/bytes.h"

// True only when the DEFLATE stream ends within `in` and its output fits `out`; `produced` counts what was written.
bool InflateRaw(ByteView in, MutableBytes out, size_t& produced);

uint32_t Crc32(ByteView data);
