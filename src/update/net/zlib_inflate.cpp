#include "update/net/zlib_inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "platform/library_call.h"

namespace {

// Interrupts stay off while zlib runs, so a large image is taken a piece at a time.
constexpr size_t kPieceSize = 256 * 1024;
constexpr int kGzipWindow = 16 + MAX_WBITS;  // zlib's way of asking for the gzip wrapper

// One inflate stream, opened and ended under the guard.
class Inflater {
 public:
  explicit Inflater(int windowBits) {
    const LibraryCall guard;
    open_ = inflateInit2(&stream_, windowBits) == Z_OK;
  }
  Inflater(const Inflater&) = delete;
  ~Inflater() {
    if (!open_) return;
    const LibraryCall guard;
    inflateEnd(&stream_);
  }

  bool IsOpen() const { return open_; }

  // Takes `in` from `consumed` on and writes `out` from `produced` on, until the stream ends, fails, or one side
  // runs out. Gives zlib's last result.
  int Run(ByteView in, size_t& consumed, MutableBytes out, size_t& produced);

 private:
  z_stream stream_{};
  bool open_ = false;
};

int Inflater::Run(ByteView in, size_t& consumed, MutableBytes out, size_t& produced) {
  int result = Z_OK;
  while (result == Z_OK) {
    const size_t inPiece = std::min(in.size() - consumed, kPieceSize);
    const size_t outPiece = std::min(out.size() - produced, kPieceSize);
    stream_.next_in = const_cast<Bytef*>(in.data() + consumed);
    stream_.avail_in = static_cast<uInt>(inPiece);
    stream_.next_out = out.data() + produced;
    stream_.avail_out = static_cast<uInt>(outPiece);
    {
      const LibraryCall guard;
      result = inflate(&stream_, Z_NO_FLUSH);
    }
    consumed += inPiece - stream_.avail_in;
    produced += outPiece - stream_.avail_out;
    // No progress means the input ran out or the output is full before the stream's end.
    if (result == Z_OK && stream_.avail_in == inPiece && stream_.avail_out == outPiece) break;
  }
  return result;
}

constexpr size_t kGzipTrailer = 8;  // CRC-32, then the length of the data modulo 2^32
constexpr size_t kZlibHeader = 2;

bool HasZlibHeader(ByteView in) {
  return in.size() >= kZlibHeader && (in[0] & 0x0F) == Z_DEFLATED && (in[0] << 8 | in[1]) % 31 == 0;
}

int WindowBits(ByteView in, InflateFormat format) {
  if (format == InflateFormat::Gzip) return kGzipWindow;
  return HasZlibHeader(in) ? MAX_WBITS : -MAX_WBITS;
}

// Where the output buffer starts: the length in a gzip trailer, which zlib checks at the end, or a guess.
size_t FirstCapacity(ByteView in, InflateFormat format, size_t limit) {
  size_t hint = 4 * in.size();
  if (format == InflateFormat::Gzip && in.size() > kGzipTrailer) {
    hint = ReadAt<uint32_t>(in, in.size() - sizeof(uint32_t)).value_or(0);
  }
  return std::clamp<size_t>(hint, 1, std::max<size_t>(limit, 1));
}

// The output so far, in a buffer twice as big (or as big as allowed).
bool Grow(PoolPtr<uint8_t[]>& buffer, size_t& capacity, size_t limit) {
  const size_t larger = capacity > limit / 2 ? limit : 2 * capacity;
  PoolPtr<uint8_t[]> grown = PoolArray<uint8_t>(larger);
  if (!grown) return false;
  std::copy_n(buffer.get(), capacity, grown.get());
  buffer = std::move(grown);
  capacity = larger;
  return true;
}

}  // namespace

int puff(uint8_t* destination, size_t* destinationLength, const uint8_t* source, size_t* sourceLength) {
  size_t produced = 0, consumed = 0;
  Inflater inflater(-MAX_WBITS);
  const bool ended = inflater.IsOpen() && inflater.Run({source, *sourceLength}, consumed,
                                                       {destination, *destinationLength}, produced) == Z_STREAM_END;
  *destinationLength = produced;
  *sourceLength = consumed;
  return ended ? 0 : -1;
}

bool InflateWhole(ByteView in, InflateFormat format, size_t limit, PoolPtr<uint8_t[]>& out, size_t& size) {
  size = 0;
  Inflater inflater(WindowBits(in, format));
  size_t capacity = FirstCapacity(in, format, limit);
  PoolPtr<uint8_t[]> buffer = PoolArray<uint8_t>(capacity);
  if (!inflater.IsOpen() || !buffer) return false;
  size_t consumed = 0, produced = 0;
  for (;;) {
    const int result = inflater.Run(in, consumed, {buffer.get(), capacity}, produced);
    if (result == Z_STREAM_END) break;
    // A damaged stream, one cut short, or one that would pass the limit.
    if ((result != Z_OK && result != Z_BUF_ERROR) || produced < capacity || capacity >= limit) return false;
    if (!Grow(buffer, capacity, limit)) return false;
  }
  if (consumed != in.size()) return false;
  out = std::move(buffer);
  size = produced;
  return true;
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
