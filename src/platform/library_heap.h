// The heap of the static libraries (libpng, zlib, FreeType): what their malloc, free and realloc do with the pool.
//
// The libraries free as often as they allocate: every picture decoded and every font opened gives all of its blocks
// back. The firmware fills every block of pool, a byte at a time, as it takes it back, and a large one also as it hands
// it out. So the blocks that the libraries free wait here, by size, for their next allocations of a like size, up to a
// bound, and go back to the pool when the driver lets its memory go (`ReleaseLibraryHeap`).
#pragma once

#include <cstddef>
#include <cstdint>

class LibraryHeap {
 public:
  // Where the memory comes from, and goes back to. `allocate` gives null when there is none, and 8-byte alignment.
  struct Pool {
    void* (*allocate)(size_t size);
    void (*free)(void* block);
  };

  // What the heap keeps back at most. A block larger than the largest size class is never kept.
  static constexpr size_t kKeptLimit = 1 << 20;
  static constexpr size_t kLargestKept = 128 << 10;

  explicit constexpr LibraryHeap(Pool pool) : pool_(pool) {}
  LibraryHeap(const LibraryHeap&) = delete;

  // As malloc, free and realloc: 16-byte aligned, null when there is no memory; a failed reallocation leaves the
  // block as it was.
  void* Allocate(size_t size);
  void Free(void* memory);
  void* Reallocate(void* memory, size_t size);

  // Gives every kept block back to the pool.
  void Release();

 private:
  static constexpr size_t kClasses = 64;

  struct Kept {
    Kept* next;
  };

  void* AllocateFromPool(size_t capacity);
  void* Take(size_t size);

  Pool pool_;
  Kept* kept_[kClasses] = {};
  size_t keptBytes_ = 0;
};

// Gives back what the libraries freed. The graphical session calls it as it ends, and each boot before it starts a
// loader. Nothing on the host, where the libraries use the C library's heap.
void ReleaseLibraryHeap();
