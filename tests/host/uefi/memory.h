// Pool and pages. Every block comes from malloc, so the sanitizers see misuse, and starts out filled with junk.
// A block that nothing points to at the end of a test fails it.
#pragma once

#include <ostream>

#include "tests/host/uefi/data.h"

namespace host {

// Makes the n-th allocation from now fail, counting from 1; 0 calls that off.
void FailAllocation(size_t nth);
// The same, and every allocation after it.
void FailAllocationsFrom(size_t nth);
// Whether that failure has happened.
bool AllocationFailed();

// All allocations so far, freed or not.
size_t AllocationCount();

// Finds leaks that a global still points to:  PoolMark mark;  OpenAndClose();  EXPECT_EQ(mark.LiveBlocks(), 0u);
class PoolMark {
 public:
  // Allocated since the mark was made, and not freed.
  size_t LiveBlocks() const;
  size_t LiveBytes() const;
  // Those blocks, by the place that allocated them, largest total first. Only with KOVA_POOL_TRACE in the environment
  // does a block remember that place.
  void ReportLiveBlocks(std::ostream& out) const;

 private:
  size_t first_ = AllocationCount();
};

// Counts the pool blocks that still hold one of `patterns` when they are freed, while it lives.
class FreedBlockWatch {
 public:
  explicit FreedBlockWatch(std::vector<Bytes> patterns);
  FreedBlockWatch(const FreedBlockWatch&) = delete;
  ~FreedBlockWatch();
  size_t Hits() const;
};

// Finds, while it lives, the first three allocations made within a call of each of `functions`, by the return
// addresses on the stack. A function that the compiler folded into its callers is not seen.
class AllocationSiteWatch {
 public:
  explicit AllocationSiteWatch(std::vector<const void*> functions);
  AllocationSiteWatch(const AllocationSiteWatch&) = delete;
  ~AllocationSiteWatch();
  // As AllocationCount() stood before each of them, in order.
  std::vector<size_t> Found() const;
  // Whether every function made one.
  bool FoundEach() const;
};

// A copy for the program to free; null when the allocation fails.
void* CopyToPool(const Bytes& bytes);

// Hands `bytes` to a caller through one of its pointers.
template <typename T>
EFI_STATUS ReturnInPool(const Bytes& bytes, T** result) {
  *result = static_cast<T*>(CopyToPool(bytes));
  return *result != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

}  // namespace host
