/*
 * Backs the pool and page services with host memory and keeps a record of each live block under
 * its inverted address. Pool and page requests meet in Allocate, which numbers each one, applies
 * the planned failure, fills the block with junk and records it; the free services take the record
 * out again. The serial numbers tie the rest together: marks, planned failures and site watches
 * all refer to allocations by their place in that count. StartMemory puts the services into gBS
 * and must run before the program allocates through it.
 */
#include "tests/host/uefi/memory.h"

#include <execinfo.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <unwind.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

#include "tests/host/uefi/run.h"
#include "tests/host/uefi/services.h"

// Without the sanitizers' runtime (as in the benchmarks' build) the addresses are printed as they are.
#pragma weak __sanitizer_symbolize_pc

namespace host {
namespace {

constexpr size_t kLargestBlock = 256 << 20;
constexpr uint8_t kJunk = 0xAF;

// Kept with each block, since it decides how the memory goes back: munmap for LowPages, free for
// the others.
enum class Source { Pool, Pages, LowPages };

// Where a block was allocated: the callers' return addresses, innermost first.
using Stack = std::vector<void*>;

struct Block {
  size_t serial;
  size_t size;
  Source source;
  Stack stack;  // only while KOVA_POOL_TRACE is set, since it slows every allocation
};

// Serial numbers, both ends included; SIZE_MAX in first means that no failure is planned.
struct PlannedFailure {
  size_t first = SIZE_MAX;
  size_t last = SIZE_MAX;
  bool happened = false;
} gFailure;

size_t gAllocationCount;
std::unordered_map<uintptr_t, Block> gBlocks;

// Inverted, or the leak checker would take this table for a user of every block.
uintptr_t KeyOf(const void* block) { return ~reinterpret_cast<uintptr_t>(block); }

void* Obtain(Source source, size_t size) {
  if (source == Source::Pool) return std::malloc(size);
  // aligned_alloc wants a multiple of the alignment, which holds because AllocatePages passes
  // whole pages.
  if (source == Source::Pages) return std::aligned_alloc(EFI_PAGE_SIZE, size);
  // MAP_32BIT asks for the first 2 GB of the address space, to suit callers that set a highest
  // address.
  void* low = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  return low != MAP_FAILED ? low : nullptr;
}

struct SiteWatch {
  std::vector<const void*> functions;
  std::vector<size_t> found;
  std::vector<size_t> taken;  // for each function
};
SiteWatch* gSiteWatch;
constexpr size_t kAllocationsOfEachSite = 3;

void NoteSite(size_t serial) {
  void* frames[96];
  const int depth = backtrace(frames, std::size(frames));
  // One allocation counts once for a function, even if recursion puts it on the stack several
  // times.
  std::vector<bool> seen(gSiteWatch->functions.size());
  for (int i = 1; i < depth; ++i) {
    // A return address points past the call, which may already be the next function when the call
    // came last; one byte back is still inside the caller.
    const void* function = _Unwind_FindEnclosingFunction(static_cast<char*>(frames[i]) - 1);
    const auto match = std::find(gSiteWatch->functions.begin(), gSiteWatch->functions.end(), function);
    if (match == gSiteWatch->functions.end()) continue;
    const size_t index = match - gSiteWatch->functions.begin();
    if (seen[index] || gSiteWatch->taken[index] == kAllocationsOfEachSite) continue;
    seen[index] = true;
    ++gSiteWatch->taken[index];
    // An allocation under two watched functions is entered twice, and Found() removes the repeat.
    gSiteWatch->found.push_back(serial);
  }
}

bool IsTracing() {
  static const bool tracing = std::getenv("KOVA_POOL_TRACE") != nullptr;
  return tracing;
}

// The innermost few are the pool's own.
Stack CallersOfAllocate() {
  constexpr int kDepth = 28;
  void* frames[kDepth];
  return Stack(frames, frames + backtrace(frames, kDepth));
}

void PrintPlace(std::ostream& out, void* address) {
  char text[512] = "";
  if (__sanitizer_symbolize_pc) __sanitizer_symbolize_pc(address, "%f %L", text, sizeof text);
  out << "      " << text << " [" << address << "]\n";
}

void* Allocate(Source source, size_t size) {
  // Numbered before anything can fail, so a planned failure uses up its number and the following
  // allocation gets the next one.
  const size_t serial = gAllocationCount++;
  if (gSiteWatch) NoteSite(serial);
  if (serial >= gFailure.first && serial <= gFailure.last) {
    gFailure.happened = true;
    return nullptr;
  }
  void* block = size <= kLargestBlock ? Obtain(source, size) : nullptr;
  if (block == nullptr) return nullptr;
  std::memset(block, kJunk, size);
  gBlocks[KeyOf(block)] = {serial, size, source, IsTracing() ? CallersOfAllocate() : Stack()};
  return block;
}

EFI_STATUS AllocatePool(EFI_MEMORY_TYPE, UINTN size, void** buffer) {
  if (buffer == nullptr) return EFI_INVALID_PARAMETER;
  *buffer = Allocate(Source::Pool, size);
  return *buffer != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

std::vector<Bytes> gWatchedPatterns;
size_t gWatchHits;

// Reads the block's content, so it must run before the block is freed. A pattern counts once per
// block, however often it occurs there.
void Watch(const void* buffer, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  for (const Bytes& pattern : gWatchedPatterns)
    if (!pattern.empty() && std::search(bytes, bytes + size, pattern.begin(), pattern.end()) != bytes + size)
      ++gWatchHits;
}

EFI_STATUS FreePool(void* buffer) {
  if (buffer == nullptr) return EFI_INVALID_PARAMETER;
  const auto block = gBlocks.extract(KeyOf(buffer));
  if (block) Watch(buffer, block.mapped().size);
  std::free(buffer);  // first, since the sanitizer can say who freed it before
  if (!block || block.mapped().source != Source::Pool) Fail("FreePool of something that is no pool block");
  return EFI_SUCCESS;
}

}  // namespace

FreedBlockWatch::FreedBlockWatch(std::vector<Bytes> patterns) {
  gWatchedPatterns = std::move(patterns);
  gWatchHits = 0;
}
FreedBlockWatch::~FreedBlockWatch() { gWatchedPatterns.clear(); }
size_t FreedBlockWatch::Hits() const { return gWatchHits; }

AllocationSiteWatch::AllocationSiteWatch(std::vector<const void*> functions) {
  const size_t count = functions.size();
  // Parentheses make this one zero for each function; braces would make a vector holding just the
  // number.
  gSiteWatch = new SiteWatch{std::move(functions), {}, std::vector<size_t>(count)};
}
AllocationSiteWatch::~AllocationSiteWatch() { delete std::exchange(gSiteWatch, nullptr); }
bool AllocationSiteWatch::FoundEach() const {
  return std::find(gSiteWatch->taken.begin(), gSiteWatch->taken.end(), 0) == gSiteWatch->taken.end();
}
std::vector<size_t> AllocationSiteWatch::Found() const {
  std::vector<size_t> found = gSiteWatch->found;
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

namespace {

// One range of 512 MB.
EFI_STATUS GetMemoryMap(UINTN* size, EFI_MEMORY_DESCRIPTOR* map, UINTN*, UINTN* descriptorSize, uint32_t*) {
  *descriptorSize = sizeof(*map);
  return CopyOut(ToBytes(EFI_MEMORY_DESCRIPTOR{EfiConventionalMemory, 0, 0, EFI_SIZE_TO_PAGES(512 << 20)}), size, map);
}

EFI_STATUS FreePages(EFI_PHYSICAL_ADDRESS memory, UINTN pages) {
  void* start = reinterpret_cast<void*>(memory);
  const auto block = gBlocks.extract(KeyOf(start));
  // The page count must match the allocation exactly: a block cannot be given back in parts.
  if (!block || block.mapped().source == Source::Pool || block.mapped().size != pages * EFI_PAGE_SIZE) {
    Fail("FreePages of something that AllocatePages did not give");
  }
  if (block.mapped().source == Source::LowPages) {
    munmap(start, block.mapped().size);
  } else {
    std::free(start);
  }
  return EFI_SUCCESS;
}

EFI_STATUS AllocatePages(EFI_ALLOCATE_TYPE type, EFI_MEMORY_TYPE, UINTN pages, EFI_PHYSICAL_ADDRESS* memory) {
  if (memory == nullptr) return EFI_INVALID_PARAMETER;
  if (type == AllocateAddress) return EFI_NOT_FOUND;
  // Checked in pages, before multiplying, so that a huge count cannot overflow the size. At most
  // 65536 pages of 4 KB pass.
  if (pages == 0 || pages > kLargestBlock / EFI_PAGE_SIZE) return EFI_OUT_OF_RESOURCES;
  const size_t size = pages * EFI_PAGE_SIZE;
  const bool low = type == AllocateMaxAddress;
  const auto start = reinterpret_cast<EFI_PHYSICAL_ADDRESS>(Allocate(low ? Source::LowPages : Source::Pages, size));
  if (start == 0) return EFI_OUT_OF_RESOURCES;
  // On input *memory is the highest address the block may touch, so its last byte is compared: one
  // page at 0x40000000 ends at 0x40000FFF and fits a limit of just that.
  if (low && start + size - 1 > *memory) {
    // FreePages also removes the record, so the block given up here does not count as a leak.
    IgnoreStatus(FreePages(start, pages),
                 "the pool takes back only its own blocks; there is nothing to do about one it refuses");
    return EFI_OUT_OF_RESOURCES;
  }
  *memory = start;
  return EFI_SUCCESS;
}

}  // namespace

// After 5 allocations the next serial is 5, so nth 2 gives first = 6. The other members return to
// their defaults: last to SIZE_MAX, happened to false.
void FailAllocationsFrom(size_t nth) { gFailure = {nth != 0 ? gAllocationCount + nth - 1 : SIZE_MAX}; }

void FailAllocation(size_t nth) {
  FailAllocationsFrom(nth);
  gFailure.last = gFailure.first;
}

bool AllocationFailed() { return gFailure.happened; }

size_t AllocationCount() { return gAllocationCount; }

size_t PoolMark::LiveBlocks() const {
  // A mark made at count 5 covers serials from 5 on; older blocks stay out.
  return std::count_if(gBlocks.begin(), gBlocks.end(),
                       [&](const auto& entry) { return entry.second.serial >= first_; });
}

size_t PoolMark::LiveBytes() const {
  size_t total = 0;
  for (const auto& [key, block] : gBlocks) total += block.serial >= first_ ? block.size : 0;
  return total;
}

void PoolMark::ReportLiveBlocks(std::ostream& out) const {
  struct Total {
    size_t blocks = 0;
    size_t bytes = 0;
  };
  // Without tracing every stack is empty, so all the blocks fall into one total.
  std::map<Stack, Total> byPlace;
  for (const auto& [key, block] : gBlocks) {
    if (block.serial < first_) continue;
    Total& total = byPlace[block.stack];
    ++total.blocks;
    total.bytes += block.size;
  }
  std::vector<std::pair<Stack, Total>> largestFirst(byPlace.begin(), byPlace.end());
  std::ranges::sort(largestFirst, std::greater{}, [](const auto& place) { return place.second.bytes; });
  for (const auto& [stack, total] : largestFirst) {
    out << "  " << total.bytes << " bytes in " << total.blocks << " blocks" << (stack.empty() ? "" : ", from:") << "\n";
    for (void* address : stack) PrintPlace(out, address);
  }
  if (!IsTracing()) out << "  (KOVA_POOL_TRACE=1 says where each was allocated)\n";
}

void* CopyToPool(const Bytes& bytes) {
  auto* copy = static_cast<uint8_t*>(Allocate(Source::Pool, bytes.size()));
  if (copy != nullptr) std::copy(bytes.begin(), bytes.end(), copy);
  return copy;
}

void StartMemory() {
  // Drops a failure left planned, but the block table and the count carry on, so older blocks can
  // still be freed and marks stay valid.
  gFailure = {};
  Implement<AllocatePool>(gBS->AllocatePool);
  Implement<FreePool>(gBS->FreePool);
  Implement<AllocatePages>(gBS->AllocatePages);
  Implement<FreePages>(gBS->FreePages);
  Implement<GetMemoryMap>(gBS->GetMemoryMap);
}

}  // namespace host
