#include "platform/library_heap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace {

// The pool aligns to 8 bytes, and the libraries' SSE code needs 16.
constexpr size_t kAlignment = 16;

// Lies just below the memory handed out.
struct BlockHeader {
  void* block;  // as the pool gave it
  size_t size;  // as it was asked for
};

constexpr size_t kOverhead = sizeof(BlockHeader) + kAlignment - 1;

BlockHeader& HeaderOf(void* memory) { return static_cast<BlockHeader*>(memory)[-1]; }

// Up to 512 bytes in steps of 16, and above that in four steps to each doubling, so that a block kept for one size
// serves every size of its class.
constexpr size_t kSmallStep = 16;
constexpr size_t kSmallClasses = 32;
constexpr size_t kSmallLimit = kSmallStep * kSmallClasses;
constexpr int kSmallLimitBits = std::bit_width(kSmallLimit - 1);
constexpr size_t kStepsPerDoubling = 4;

struct SizeClass {
  size_t index;
  size_t capacity;
};

// For sizes up to kLargestKept.
constexpr SizeClass ClassOf(size_t size) {
  if (size <= kSmallLimit) {
    const size_t steps = std::max<size_t>((size + kSmallStep - 1) / kSmallStep, 1);
    return {steps - 1, steps * kSmallStep};
  }
  const int doubling = std::bit_width(size - 1) - 1;  // the power of two just below the size
  const size_t base = size_t{1} << doubling, step = base / kStepsPerDoubling;
  const size_t steps = (size - 1 - base) / step + 1;
  return {kSmallClasses + (doubling - kSmallLimitBits) * kStepsPerDoubling + steps - 1, base + steps * step};
}

bool IsKeptSize(size_t size) { return size <= LibraryHeap::kLargestKept; }

bool ShareClass(size_t a, size_t b) { return IsKeptSize(a) && IsKeptSize(b) && ClassOf(a).index == ClassOf(b).index; }

}  // namespace

void* LibraryHeap::Allocate(size_t size) {
  if (size > PTRDIFF_MAX - kOverhead) return nullptr;
  if (void* memory = Take(size)) return memory;
  const size_t capacity = IsKeptSize(size) ? ClassOf(size).capacity : size;
  void* memory = AllocateFromPool(capacity);
  if (!memory && keptBytes_ != 0) {
    Release();
    memory = AllocateFromPool(capacity);
  }
  if (memory) HeaderOf(memory).size = size;
  return memory;
}

void LibraryHeap::Free(void* memory) {
  if (!memory) return;
  const size_t size = HeaderOf(memory).size;
  if (IsKeptSize(size)) {
    const SizeClass kind = ClassOf(size);
    if (keptBytes_ + kind.capacity <= kKeptLimit) {
      kept_[kind.index] = new (memory) Kept{kept_[kind.index]};
      keptBytes_ += kind.capacity;
      return;
    }
  }
  pool_.free(HeaderOf(memory).block);
}

void* LibraryHeap::Reallocate(void* memory, size_t size) {
  if (!memory) return Allocate(size);
  const size_t old = HeaderOf(memory).size;
  if (ShareClass(old, size)) {
    HeaderOf(memory).size = size;
    return memory;
  }
  void* moved = Allocate(size);
  if (!moved) return nullptr;
  memcpy(moved, memory, std::min(old, size));
  Free(memory);
  return moved;
}

void LibraryHeap::Release() {
  static_assert(ClassOf(kLargestKept).index < kClasses);
  for (Kept*& list : kept_) {
    while (Kept* kept = list) {
      list = kept->next;
      keptBytes_ -= ClassOf(HeaderOf(kept).size).capacity;
      pool_.free(HeaderOf(kept).block);
    }
  }
}

void* LibraryHeap::AllocateFromPool(size_t capacity) {
  void* block = pool_.allocate(capacity + kOverhead);
  if (!block) return nullptr;
  void* memory = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(block) + kOverhead) & ~(kAlignment - 1));
  HeaderOf(memory).block = block;
  return memory;
}

void* LibraryHeap::Take(size_t size) {
  if (!IsKeptSize(size)) return nullptr;
  const SizeClass kind = ClassOf(size);
  Kept* kept = kept_[kind.index];
  if (!kept) return nullptr;
  kept_[kind.index] = kept->next;
  keptBytes_ -= kind.capacity;
  HeaderOf(kept).size = size;
  return kept;
}
