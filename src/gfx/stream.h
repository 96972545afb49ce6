#pragma once

#include <span>

#include "platform/bytes.h"
#include "platform/ref_counted.h"

namespace gfx {

// Bytes of known length that are read from the start onward.
class Stream : public RefCounted {
 public:
  virtual size_t Length() const = 0;
  virtual bool Rewind() = 0;
  // Both answer how many bytes they passed: fewer at the end, none on failure.
  virtual size_t Skip(size_t count) = 0;
  virtual size_t Read(std::span<uint8_t> buffer) = 0;
  // The whole content when it lies in memory; else empty.
  virtual ByteView Memory() const { return {}; }
};

// Over the caller's bytes, which must outlive the stream.
class MemoryStream final : public Stream {
 public:
  explicit MemoryStream(ByteView bytes) : bytes_(bytes) {}

  size_t Length() const override { return bytes_.size(); }
  bool Rewind() override;
  size_t Skip(size_t count) override;
  size_t Read(std::span<uint8_t> buffer) override;
  ByteView Memory() const override { return bytes_; }

 private:
  ByteView bytes_;
  size_t position_ = 0;
};

}  // namespace gfx
