#include "gfx/stream.h"

#include <algorithm>

namespace gfx {

bool MemoryStream::Rewind() {
  position_ = 0;
  return true;
}

size_t MemoryStream::Skip(size_t count) {
  count = std::min(count, bytes_.size() - position_);
  position_ += count;
  return count;
}

size_t MemoryStream::Read(std::span<uint8_t> buffer) {
  const ByteView rest = bytes_.subspan(position_);
  const size_t count = Skip(buffer.size());
  std::copy_n(rest.begin(), count, buffer.begin());
  return count;
}

}  // namespace gfx
