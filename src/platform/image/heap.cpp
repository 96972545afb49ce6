// malloc and its kin over the pool, for the static libraries. Our own code uses platform/pool.h.
#include "platform/efi/system.h"
#include "platform/library_heap.h"

namespace {

// The pool services turn interrupts back on, which a LibraryCall further up the stack must not see.
class KeepInterruptState {
 public:
  ~KeepInterruptState() { __builtin_ia32_writeeflags_u64(flags_); }

 private:
  uint64_t flags_ = __builtin_ia32_readeflags_u64();
};

// The heap's lists change with interrupts off, so that no event's callback that decodes a picture comes between.
// A call of the pool lets them in, but the lists are whole then.
class InterruptsOff : KeepInterruptState {
 public:
  InterruptsOff() { asm volatile("cli" : : : "memory"); }
};

void* AllocateLoaderData(size_t size) {
  const KeepInterruptState keep;
  void* block;
  return EFI_ERROR(gBS->AllocatePool(EfiLoaderData, size, &block)) ? nullptr : block;
}

void FreeLoaderData(void* block) {
  const KeepInterruptState keep;
  IgnoreStatus(gBS->FreePool(block),
               "the pool takes back only its own blocks; there is nothing to do about one it refuses");
}

constinit LibraryHeap gHeap{{AllocateLoaderData, FreeLoaderData}};

}  // namespace

void ReleaseLibraryHeap() {
  const InterruptsOff off;
  gHeap.Release();
}

extern "C" {

void* malloc(size_t size) noexcept {
  const InterruptsOff off;
  return gHeap.Allocate(size);
}

void free(void* memory) noexcept {
  const InterruptsOff off;
  gHeap.Free(memory);
}

void* realloc(void* old, size_t size) noexcept {
  const InterruptsOff off;
  return gHeap.Reallocate(old, size);
}
}
