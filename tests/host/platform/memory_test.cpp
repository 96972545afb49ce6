#include "gfx/bitmap.h"
#include "platform/bytes.h"
#include "platform/vector.h"
#include "tests/host/support/firmware_fixture.h"

namespace {

using testing::ElementsAre;
using MemoryTest = FirmwareTest;

TEST_F(MemoryTest, ReallocationKeepsTheFrontAndSurvivesFailure) {
  void* block = memcpy(PoolAllocate(4), "abcd", 4);
  host::FailAllocation(1);
  EXPECT_EQ(PoolReallocate(block, 4, 8), nullptr);
  block = PoolReallocate(PoolReallocate(block, 4, 2), 2, 4);
  EXPECT_THAT(host::CopyBytes(block, 4), ElementsAre('a', 'b', 0, 0));
  EXPECT_EQ(PoolFreeAndNull(&block), EFI_SUCCESS);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(PoolArray<uint64_t>(SIZE_MAX / 8 + 2), nullptr);
}

TEST_F(MemoryTest, NewWithoutMemoryRunsNoConstructor) {
  struct Counted : PoolObject {
    explicit Counted(int& made) { ++made; }
  };
  int made = 0;
  host::FailAllocation(1);
  EXPECT_EQ(std::unique_ptr<Counted>(new Counted(made)), nullptr);
  EXPECT_EQ(made, 0);
}

TEST_F(MemoryTest, AVectorThatCannotGrowStaysAsItWas) {
  Vector<int> numbers;
  ASSERT_TRUE(numbers.Resize(2) && numbers.Append(7) && numbers.Insert(1, 5));
  host::FailAllocationsFrom(1);
  const int many[100] = {};
  EXPECT_FALSE(numbers.Resize(100) || numbers.AppendAll(many) || numbers.Assign(many) || numbers.Reserve(SIZE_MAX));
  EXPECT_THAT(numbers, ElementsAre(0, 5, 0, 7));
  numbers.Remove(0);
  EXPECT_THAT(numbers, ElementsAre(5, 7));
}

TEST_F(MemoryTest, AVectorOwnsItsElements) {
  const host::PoolMark mark;
  Vector<PoolPtr<int[]>> blocks;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(blocks.Insert(0, PoolArray<int>(1)));
  blocks.RemoveAt(3);
  blocks.Truncate(10);
  EXPECT_EQ(mark.LiveBlocks(), 11u);
  blocks = {};
  EXPECT_EQ(mark.LiveBlocks(), 0u);
}

TEST_F(MemoryTest, APageBlockGivesItsPagesBackOnceWhereverItMoves) {
  const host::PoolMark mark;
  PageBlock block(3 * EFI_PAGE_SIZE + 1);
  ASSERT_TRUE(block);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block.get()) % EFI_PAGE_SIZE, 0u);
  EXPECT_EQ(mark.LiveBytes(), 4 * EFI_PAGE_SIZE);
  PageBlock moved = std::move(block);
  EXPECT_FALSE(block);
  moved = PageBlock(1);
  EXPECT_EQ(mark.LiveBytes(), EFI_PAGE_SIZE);
  moved = {};
  EXPECT_EQ(mark.LiveBlocks(), 0u);

  host::FailAllocation(1);
  EXPECT_FALSE(PageBlock(1));
  EXPECT_FALSE(PageBlock(0));
}

// Small ones come from pool and big ones from pages; both start out transparent, whatever the memory held.
TEST_F(MemoryTest, ABitmapStartsTransparentWhateverItsSize) {
  for (const auto& [width, height] : {std::pair{3, 2}, std::pair{1024, 768}}) {
    gfx::Bitmap bitmap;
    ASSERT_TRUE(bitmap.Allocate(width, height));
    EXPECT_TRUE(std::ranges::all_of(bitmap.Pixels(), [](gfx::Pixel pixel) { return pixel == gfx::kTransparent; }));
    EXPECT_EQ(bitmap.Pixels().size(), static_cast<size_t>(width * height));
  }
  host::FailAllocation(1);
  gfx::Bitmap bitmap;
  EXPECT_FALSE(bitmap.Allocate(1024, 768));
  EXPECT_TRUE(bitmap.IsEmpty());
}

TEST(ByteReader, FailsForGoodAtTheEnd) {
  const uint8_t bytes[] = {1, 2, 1, 2, 'a', 0, 'b', 0, 0, 0, 'c', 0, 0};
  ByteReader in(bytes);
  EXPECT_EQ(in.Read<uint16_t>(), 0x0201);
  EXPECT_EQ(in.ReadBigEndian<uint16_t>(), 0x0102);
  EXPECT_EQ(in.ReadAsciiString(), "a");
  EXPECT_THAT(in.ReadUtf16String(), ElementsAre('b', 0));
  EXPECT_FALSE(in.Failed());
  EXPECT_TRUE(in.ReadUtf16String().empty());  // half a terminator
  EXPECT_TRUE(in.Failed() && in.AtEnd() && in.Take(1).empty());
  EXPECT_EQ(ReadAt<uint32_t>(bytes, SIZE_MAX - 1), std::nullopt);
}

}  // namespace
