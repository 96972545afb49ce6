// Places copies of firmware tables below 1 MiB, where legacy code looks for them, and logs each copy.
#include <cstring>

#include "platform/partners/legacy_region.h"
#include "platform/protocol.h"
#include "virtual-board/log/log.h"
#include "virtual-board/stand_ins.h"

namespace vboard {
namespace {

constexpr EFI_PHYSICAL_ADDRESS kLastRealModeAddress = 0xFFFFF;
constexpr UINTN kPageSize = 4096;

// One page, filled from its start.
EFI_PHYSICAL_ADDRESS gRegion;
UINTN gUsed;

EFIAPI EFI_STATUS Copy(const void* source, UINTN alignment, UINTN length, LegacyCopyRecord* record) {
  if (!source || alignment == 0) return EFI_INVALID_PARAMETER;
  const UINTN start = (gUsed + alignment - 1) / alignment * alignment;
  if (!gRegion || start + length > kPageSize) return EFI_OUT_OF_RESOURCES;
  const EFI_PHYSICAL_ADDRESS address = gRegion + start;
  memcpy(reinterpret_cast<void*>(address), source, length);
  gUsed = start + length;
  if (record) *record = {address, length};
  Log(u"copier: %d bytes at 0x%lx", length, address);
  return EFI_SUCCESS;
}

LegacyRegionCopier gCopier{nullptr, Copy};

}  // namespace

[[nodiscard]] EFI_STATUS InstallLegacyCopier() {
  gRegion = kLastRealModeAddress;
  if (EFI_ERROR(gBS->AllocatePages(AllocateMaxAddress, EfiBootServicesData, 1, &gRegion))) gRegion = 0;
  return InstallProtocol(&gCopier);
}

}  // namespace vboard
