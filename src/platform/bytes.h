// Bytes that come from outside are read through a bounded view.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

using ByteView = std::span<const uint8_t>;
using MutableBytes = std::span<uint8_t>;

inline ByteView ViewBytes(const void* data, size_t size) { return {static_cast<const uint8_t*>(data), size}; }

template <class T>
ByteView BytesOf(const T& object) {
  static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
  return ViewBytes(&object, sizeof(T));
}

template <class T>
MutableBytes MutableBytesOf(T& object) {
  static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
  return {reinterpret_cast<uint8_t*>(&object), sizeof(T)};
}

inline bool SameBytes(ByteView a, ByteView b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

// Whether `size` bytes at `offset` lie within `total`, without overflow.
constexpr bool FitsIn(size_t offset, size_t size, size_t total) { return offset <= total && size <= total - offset; }

// The T at `offset`, however it is aligned; nothing when it does not fit.
template <class T>
std::optional<T> ReadAt(ByteView bytes, size_t offset) {
  if (!FitsIn(offset, sizeof(T), bytes.size())) return std::nullopt;
  T value;
  memcpy(MutableBytesOf(value).data(), bytes.data() + offset, sizeof(T));
  return value;
}

// False, with nothing written, when the value does not fit.
template <class T>
bool WriteAt(MutableBytes bytes, size_t offset, const T& value) {
  if (!FitsIn(offset, sizeof(T), bytes.size())) return false;
  memcpy(bytes.data() + offset, BytesOf(value).data(), sizeof(T));
  return true;
}

// Reads from front to back. A read past the end gives zero or nothing, and so does every read after it:
// a parser reads all its fields and asks Failed() once.
class ByteReader {
 public:
  explicit ByteReader(ByteView bytes) : bytes_(bytes) {}

  bool Failed() const { return failed_; }
  bool AtEnd() const { return Remaining() == 0; }
  size_t Position() const { return position_; }
  size_t Remaining() const { return failed_ ? 0 : bytes_.size() - position_; }

  ByteView Take(size_t size) {
    failed_ |= size > Remaining();
    if (failed_) return {};
    position_ += size;
    return bytes_.subspan(position_ - size, size);
  }

  ByteView TakeRest() { return Take(Remaining()); }
  void Skip(size_t size) { Take(size); }

  // A little-endian number, or a plain struct.
  template <class T>
  T Read() {
    return ReadAt<T>(Take(sizeof(T)), 0).value_or(T{});
  }

  template <class T>
  T ReadBigEndian() {
    T value = 0;
    for (const uint8_t byte : Take(sizeof(T))) value = static_cast<T>(value << 8 | byte);
    return value;
  }

  // These two step over the terminator, and fail without one. The results leave it out.
  // UTF-16 text stays bytes, because it may lie at an odd address.
  ByteView ReadUtf16String() { return TakeTerminated<char16_t>(); }
  std::string_view ReadAsciiString() {
    const ByteView text = TakeTerminated<char>();
    return {reinterpret_cast<const char*>(text.data()), text.size()};
  }

 private:
  template <class Char>
  ByteView TakeTerminated() {
    const size_t start = position_;
    while (Read<Char>() != 0) continue;
    return failed_ ? ByteView{} : bytes_.subspan(start, position_ - start - sizeof(Char));
  }

  ByteView bytes_;
  size_t position_ = 0;
  bool failed_ = false;
};
