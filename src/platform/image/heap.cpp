// malloc and its kin over the pool, for the static libraries. Our own code uses platform/pool.h.
#include <algorithm>
#include <cstring>

#include "platform/efi/system.h"

namespace {

// The pool aligns to 8 bytes, and the libraries' SSE code needs 16.
constexpr size_t kAlignment = 16;

// Lies just below the memory handed out.
struct BlockHeader {
  void* block;
  size_t size;
};

BlockHeader& HeaderOf(void* memory) { return static_cast<BlockHeader*>(memory)[-1]; }

// The pool services turn interrupts back on, which a LibraryCall further up the stack must not see.
class KeepInterruptState {
 public:
  ~KeepInterruptState() { __builtin_ia32_writeeflags_u64(flags_); }

 private:
  uint64_t flags_ = __builtin_ia32_readeflags_u64();
};

}  // namespace

extern "C" {

void* malloc(size_t size) noexcept {
  KeepInterruptState keep;
  constexpr size_t kOverhead = sizeof(BlockHeader) + kAlignment - 1;
  void* block;
  if (size > PTRDIFF_MAX || EFI_ERROR(gBS->AllocatePool(EfiLoaderData, size + kOverhead, &block))) return nullptr;
  void* memory = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(block) + kOverhead) & ~(kAlignment - 1));
  HeaderOf(memory) = {block, size};
  return memory;
}

void free(void* memory) noexcept {
  KeepInterruptState keep;
  if (memory)
    IgnoreStatus(gBS->FreePool(HeaderOf(memory).block),
                 "the pool takes back only its own blocks; there is nothing to do about one it refuses");
}

void* realloc(void* old, size_t size) noexcept {
  void* memory = malloc(size);
  if (memory && old) {
    memcpy(memory, old, std::min(size, HeaderOf(old).size));
    free(old);
  }
  return memory;
}
}
