// Boot-services pool memory, and the types that own it. A failed allocation is always a null pointer.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "platform/efi/system.h"

// The contents are undefined.
[[nodiscard]] void* PoolAllocate(UINTN size);
[[nodiscard]] void* PoolAllocateZero(UINTN size);

// Moves `old` (may be null) into a new zero-filled block. On failure the caller still owns `old`.
[[nodiscard]] void* PoolReallocate(void* old, UINTN oldSize, UINTN newSize);

// Null is allowed.
[[nodiscard]] EFI_STATUS PoolFree(const void* block);

template <class T>
[[nodiscard]] EFI_STATUS PoolFreeAndNull(T** slot) {
  if (!slot) return EFI_SUCCESS;
  const EFI_STATUS status = PoolFree(*slot);
  *slot = nullptr;
  return status;
}

struct PoolDeleter {
  void operator()(const void* block) const {
    IgnoreStatus(PoolFree(block),
                 "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  }
};

// Owns a block of plain data: ours, or one that a firmware service handed out. It runs no destructor.
// PoolPtr<T> is for one record or a string, PoolPtr<T[]> for something to index.
template <class T>
using PoolPtr = std::unique_ptr<T, PoolDeleter>;

// `count` zero-filled elements.
template <class T>
[[nodiscard]] PoolPtr<T[]> PoolArray(size_t count) {
  static_assert(std::is_trivially_destructible_v<T>);
  size_t size;
  if (__builtin_mul_overflow(count, sizeof(T), &size)) return nullptr;
  return PoolPtr<T[]>{static_cast<T*>(PoolAllocateZero(size))};
}

// A zero-filled string with room for `length` characters and the terminator.
template <class Char = CHAR16>
[[nodiscard]] PoolPtr<Char> PoolString(size_t length) {
  return PoolPtr<Char>{length == SIZE_MAX ? nullptr : PoolArray<Char>(length + 1).release()};
}

// Whole pages for a big block that stays inside this driver. The firmware hands pages out as they are and clears them
// once as it takes them back, where it clears a large block of pool once on the way out and twice on the way back.
// The contents are undefined. Never hand one to a service that frees it.
class PageBlock {
 public:
  PageBlock() = default;
  // Empty when there is no memory.
  explicit PageBlock(size_t size);
  PageBlock(PageBlock&& other) noexcept { Swap(other); }
  PageBlock& operator=(PageBlock&& other) noexcept {
    PageBlock(std::move(other)).Swap(*this);
    return *this;
  }
  ~PageBlock();

  explicit operator bool() const { return data_ != nullptr; }
  void* get() const { return data_; }
  // At least the size asked for: the whole of the last page.
  UINTN Room() const { return pages_ * EFI_PAGE_SIZE; }

 private:
  void Swap(PageBlock& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(pages_, other.pages_);
  }

  void* data_ = nullptr;
  UINTN pages_ = 0;
};

// Lets a service fill an owning pointer: gBS->ProtocolsPerHandle(handle, Out(guids), &count).
// The owner takes the block at the end of the full expression, so test it in a later one.
template <class T>
class Out {
 public:
  using Pointer = typename PoolPtr<T>::pointer;

  explicit Out(PoolPtr<T>& owner) : owner_(owner) {}
  Out(const Out&) = delete;
  ~Out() { owner_.reset(typed_ ? typed_ : static_cast<Pointer>(untyped_)); }

  operator Pointer*() && { return &typed_; }
  operator void**() && requires(!std::is_void_v<T>) { return &untyped_; }

 private:
  PoolPtr<T>& owner_;
  Pointer typed_ = nullptr;
  void* untyped_ = nullptr;
};

// The base of every class that is made with `new`: the storage is zero-filled pool, and when there is none,
// `new` gives null and runs no constructor. Own such objects with std::unique_ptr.
struct PoolObject {
  static void* operator new(size_t size) noexcept { return PoolAllocateZero(size); }
  static void operator delete(void* object) {
    IgnoreStatus(PoolFree(object),
                 "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  }
};
