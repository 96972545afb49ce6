#include "platform/library_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

// A pool over the host's own heap, so that the sanitizers check every byte that the heap touches. Like the firmware's,
// it aligns to 8 bytes only: every other block lies 8 bytes off a multiple of 16. It counts its calls.
struct PoolRecord {
  std::map<void*, void*> live;  // what it gave, and what the host's heap gave for it
  int allocations = 0;
  int frees = 0;
  bool failing = false;
};
PoolRecord gPool;

void* PoolAllocate(size_t size) {
  if (gPool.failing) return nullptr;
  const size_t offset = ++gPool.allocations % 2 ? 8 : 0;
  void* host = std::malloc(size + offset);
  void* block = static_cast<char*>(host) + offset;
  gPool.live[block] = host;
  return block;
}

void PoolFree(void* block) {
  const auto found = gPool.live.find(block);
  ASSERT_NE(found, gPool.live.end()) << "a block that the pool did not give";
  std::free(found->second);
  gPool.live.erase(found);
  ++gPool.frees;
}

class LibraryHeapTest : public testing::Test {
 protected:
  LibraryHeapTest() { gPool = {}; }
  ~LibraryHeapTest() override {
    heap_.Release();
    EXPECT_TRUE(gPool.live.empty()) << gPool.live.size() << " blocks left with the pool";
  }

  // What a decoder asks for and gives back: a few sizes of each kind, filled to the end.
  std::vector<void*> AllocateFilled(const std::vector<size_t>& sizes) {
    std::vector<void*> blocks;
    for (const size_t size : sizes) {
      void* memory = heap_.Allocate(size);
      EXPECT_NE(memory, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % 16, 0u) << size;
      memset(memory, 0x5A, size);
      blocks.push_back(memory);
    }
    return blocks;
  }

  void FreeAll(const std::vector<void*>& blocks) {
    for (void* memory : blocks) heap_.Free(memory);
  }

  LibraryHeap heap_{{PoolAllocate, PoolFree}};
};

const std::vector<size_t> kDecoderSizes = {0, 1, 15, 16, 17, 360, 512, 513, 1264, 4097, 7160, 32768, 65537, 131072};

TEST_F(LibraryHeapTest, FreedBlocksServeTheNextRoundWithoutThePool) {
  FreeAll(AllocateFilled(kDecoderSizes));
  EXPECT_EQ(gPool.frees, 0);
  const int allocations = gPool.allocations;
  // In another order, and some a little smaller, as for the next picture.
  std::vector<size_t> next(kDecoderSizes.rbegin(), kDecoderSizes.rend());
  std::replace(next.begin(), next.end(), size_t{7160}, size_t{7000});
  std::replace(next.begin(), next.end(), size_t{1264}, size_t{1200});
  FreeAll(AllocateFilled(next));
  EXPECT_EQ(gPool.allocations, allocations);
  EXPECT_EQ(gPool.frees, 0);

  heap_.Release();
  EXPECT_TRUE(gPool.live.empty());
  FreeAll(AllocateFilled({100}));
  EXPECT_EQ(gPool.allocations, allocations + 1) << "released blocks are not handed out again";
}

TEST_F(LibraryHeapTest, KeepsNoMoreThanItsBound) {
  // Too large to keep: straight back to the pool.
  heap_.Free(AllocateFilled({LibraryHeap::kLargestKept + 1})[0]);
  EXPECT_EQ(gPool.frees, 1);

  const size_t count = LibraryHeap::kKeptLimit / LibraryHeap::kLargestKept + 3;
  FreeAll(AllocateFilled(std::vector<size_t>(count, LibraryHeap::kLargestKept)));
  EXPECT_EQ(gPool.frees, 1 + 3);
  EXPECT_EQ(gPool.live.size(), count - 3);
}

TEST_F(LibraryHeapTest, WithoutMemoryGivesBackWhatItKeepsAndTriesAgain) {
  FreeAll(AllocateFilled({4096, 100}));
  gPool.failing = true;
  void* kept = heap_.Allocate(4000);
  EXPECT_NE(kept, nullptr) << "a kept block of the class";
  EXPECT_EQ(heap_.Allocate(50000), nullptr);
  EXPECT_EQ(gPool.frees, 1) << "the kept block of 100";
  EXPECT_EQ(heap_.Allocate(PTRDIFF_MAX), nullptr);
  gPool.failing = false;
  heap_.Release();
  EXPECT_EQ(gPool.live.size(), 1u);  // the block of 4000, still in use
  heap_.Free(kept);
}

TEST_F(LibraryHeapTest, ReallocationKeepsTheContentAndSurvivesFailure) {
  auto* text = static_cast<char*>(heap_.Reallocate(nullptr, 10));
  memcpy(text, "abcdefghij", 10);
  EXPECT_EQ(heap_.Reallocate(text, 12), text) << "within its class, the block stays";

  auto* grown = static_cast<char*>(heap_.Reallocate(text, 5000));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(std::string(grown, 10), "abcdefghij");
  memset(grown + 10, 'x', 4990);

  gPool.failing = true;
  EXPECT_EQ(heap_.Reallocate(grown, 100000), nullptr);
  EXPECT_EQ(std::string(grown, 12), "abcdefghijxx") << "a failed reallocation leaves the block";
  gPool.failing = false;

  auto* shrunk = static_cast<char*>(heap_.Reallocate(grown, 3));
  EXPECT_EQ(std::string(shrunk, 3), "abc");
  heap_.Free(shrunk);
}

}  // namespace
