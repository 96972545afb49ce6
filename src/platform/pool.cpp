#include "platform/pool.h"

#include <algorithm>
#include <cstring>

void* PoolAllocate(UINTN size) {
  void* block = nullptr;
  return EFI_ERROR(gBS->AllocatePool(EfiBootServicesData, size, &block)) ? nullptr : block;
}

void* PoolAllocateZero(UINTN size) {
  void* block = PoolAllocate(size);
  return block ? memset(block, 0, size) : nullptr;
}

void* PoolReallocate(void* old, UINTN oldSize, UINTN newSize) {
  void* block = PoolAllocateZero(newSize);
  if (block && old) {
    memcpy(block, old, std::min(oldSize, newSize));
    IgnoreStatus(PoolFree(old), "the pool takes back only its own blocks; there is nothing to do about one it refuses");
  }
  return block;
}

PageBlock::PageBlock(size_t size) {
  const UINTN pages = EFI_SIZE_TO_PAGES(size);
  EFI_PHYSICAL_ADDRESS address = 0;
  if (size == 0 || EFI_ERROR(gBS->AllocatePages(AllocateAnyPages, EfiBootServicesData, pages, &address))) return;
  data_ = reinterpret_cast<void*>(address);
  pages_ = pages;
}

PageBlock::~PageBlock() {
  if (data_) {
    IgnoreStatus(gBS->FreePages(reinterpret_cast<EFI_PHYSICAL_ADDRESS>(data_), pages_),
                 "the firmware takes back only its own pages; there is nothing to do about one it refuses");
  }
}

[[nodiscard]] EFI_STATUS PoolFree(const void* block) {
  return block ? gBS->FreePool(const_cast<void*>(block)) : EFI_SUCCESS;
}
