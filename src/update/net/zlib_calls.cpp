#include "update/net/zlib_calls.h"

#include <zlib.h>

#include <climits>

#include "platform/library_call.h"

namespace {

// Interrupts stay off while zlib runs, so a large image is taken a piece at a time.
constexpr size_t kPieceSize = 256 * 1024;

}  // namespace

bool InflateRaw(ByteView in, MutableBytes out, size_t& produced) {
  produced = 0;
  z_stream stream{};
  {
    const LibraryCall guard;
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  }
  size_t consumed = 0;
  int result = Z_OK;
  while (result == Z_OK) {
    const size_t inPiece = std::min(in.size() - consumed, kPieceSize);
    const size_t outPiece = std::min(out.size() - produced, kPieceSize);
    stream.next_in = const_cast<Bytef*>(in.data() + consumed);
    stream.avail_in = static_cast<uInt>(inPiece);
    stream.next_out = out.data() + produced;
    stream.avail_out = static_cast<uInt>(outPiece);
    {
      const LibraryCall guard;
      result = inflate(&stream, Z_NO_FLUSH);
    }
    consumed += inPiece - stream.avail_in;
    produced += outPiece - stream.avail_out;
    // No progress means the input ran out or the output is full before the stream's end.
    if (result == Z_OK && stream.avail_in == inPiece && stream.avail_out == outPiece) break;
    if (result == Z_BUF_ERROR) break;
  }
  const LibraryCall guard;
  inflateEnd(&stream);
  return result == Z_STREAM_END;
}

uint32_t Crc32(ByteView data) {
  uLong crc = 0;
  for (size_t at = 0; at < data.size(); at += kPieceSize) {
    const size_t piece = std::min(data.size() - at, kPieceSize);
    const LibraryCall guard;
    crc = crc32(crc, data.data() + at, static_cast<uInt>(piece));
  }
  return static_cast<uint32_t>(crc);
}
