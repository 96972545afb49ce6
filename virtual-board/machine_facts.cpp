#include "virtual-board/machine_facts.h"

#include "platform/pool.h"

namespace vboard {

uint32_t MemoryMegabytes() {
  constexpr UINTN kPagesPerMegabyte = 256, kRoundTo = 64;
  UINTN size = 0, key, entrySize = 0;
  uint32_t version;
  if (gBS->GetMemoryMap(&size, nullptr, &key, &entrySize, &version) != EFI_BUFFER_TOO_SMALL) return 0;
  size += 2 * entrySize;  // the buffer itself may split an entry
  const PoolPtr<uint8_t[]> map = PoolArray<uint8_t>(size);
  auto* entries = reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(map.get());
  if (!map || EFI_ERROR(gBS->GetMemoryMap(&size, entries, &key, &entrySize, &version))) return 0;

  UINTN pages = 0;
  for (UINTN at = 0; at < size; at += entrySize) {
    const auto& entry = *reinterpret_cast<const EFI_MEMORY_DESCRIPTOR*>(&map[at]);
    if (entry.Type != EfiReservedMemoryType && entry.Type <= EfiACPIMemoryNVS) pages += entry.NumberOfPages;
  }
  return static_cast<uint32_t>((pages / kPagesPerMegabyte + kRoundTo - 1) / kRoundTo * kRoundTo);
}

const char* BrandLeaves::Name() const {
  const auto* name = reinterpret_cast<const char*>(leaves);
  while (*name == ' ') ++name;
  return name;
}

BrandLeaves ReadBrandLeaves() {
  constexpr uint32_t kFirstBrandLeaf = 0x80000002;
  return {{Cpuid(kFirstBrandLeaf), Cpuid(kFirstBrandLeaf + 1), Cpuid(kFirstBrandLeaf + 2), {}}};
}

}  // namespace vboard
