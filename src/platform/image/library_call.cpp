#include "platform/library_call.h"

#include <cstddef>

namespace {

constexpr uint32_t kFsBaseMsr = 0xC0000100;

// What FS points to under an operating system, as far as the libraries look.
struct ThreadBlock {
  uint64_t unused[5];
  uint64_t stackGuard;
};
static_assert(offsetof(ThreadBlock, stackGuard) == 0x28);

ThreadBlock gThreadBlock;

// These two belong to the processor, not to the board, so they do not go through the hardware layer's override.
uint64_t ReadFsBase() {
  uint32_t low, high;
  asm volatile("rdmsr" : "=a"(low), "=d"(high) : "c"(kFsBaseMsr));
  return uint64_t{high} << 32 | low;
}

void WriteFsBase(uint64_t base) {
  asm volatile("wrmsr" : : "c"(kFsBaseMsr), "a"(static_cast<uint32_t>(base)), "d"(base >> 32) : "memory");
}

}  // namespace

LibraryCall::LibraryCall() {
  asm volatile("pushfq; popq %0; cli" : "=r"(flags_) : : "memory");
  if (!gThreadBlock.stackGuard) gThreadBlock.stackGuard = __builtin_ia32_rdtsc() * 0x9E3779B97F4A7C15 << 8;
  fsBase_ = ReadFsBase();
  WriteFsBase(reinterpret_cast<uintptr_t>(&gThreadBlock));
}

LibraryCall::~LibraryCall() {
  WriteFsBase(fsBase_);
  asm volatile("pushq %0; popfq" : : "r"(flags_) : "memory", "cc");
}
