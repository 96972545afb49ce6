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

[[nodiscard]] EFI_STATUS PoolFree(const void* block) {
  return block ? gBS->FreePool(const_cast<void*>(block)) : EFI_SUCCESS;
}
