// A board driver that watches the boot-services data in the memory map, where every driver's pool lives. It looks
// after each allocation, so that no peak escapes it, and logs how far use has risen above its level at setup entry.
#include <optional>
#include <utility>

#include "base/signal_guids.h"
#include "platform/efi/system.h"
#include "virtual-board/log/log.h"
#include "virtual-board/stand_ins.h"

namespace vboard {
namespace {

constexpr UINTN kKibPerPage = 4;
constexpr UINTN kLogStepKib = 64;  // a new peak is logged once it is this much above the last one logged

// A map of its own, so that looking allocates nothing.
alignas(8) uint8_t gMap[64 << 10];
bool gLooking = false;
bool gInSetup = false;
UINTN gEntryKib = 0, gPeakKib = 0, gLoggedKib = 0;

// The services as the firmware gave them, whose allocations the watch goes on to.
constinit EFI_BOOT_SERVICES gFirmware = {};

// Null when the map does not fit.
std::optional<UINTN> DataKib() {
  UINTN size = sizeof(gMap), key, entrySize;
  uint32_t version;
  if (EFI_ERROR(gBS->GetMemoryMap(&size, reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(gMap), &key, &entrySize, &version)))
    return std::nullopt;
  UINTN pages = 0;
  for (UINTN at = 0; at + entrySize <= size; at += entrySize) {
    const auto& entry = *reinterpret_cast<const EFI_MEMORY_DESCRIPTOR*>(&gMap[at]);
    if (entry.Type == EfiBootServicesData) pages += entry.NumberOfPages;
  }
  return pages * kKibPerPage;
}

void Look() {
  if (!gInSetup || std::exchange(gLooking, true)) return;
  if (const std::optional<UINTN> kib = DataKib(); kib && *kib > gPeakKib) {
    gPeakKib = *kib;
    if (gPeakKib >= gLoggedKib + kLogStepKib) {
      gLoggedKib = gPeakKib;
      Log(u"pool-watch: peak %ld KiB over setup entry", gPeakKib - gEntryKib);
    }
  }
  gLooking = false;
}

EFIAPI EFI_STATUS AllocatePool(EFI_MEMORY_TYPE type, UINTN size, void** buffer) {
  const EFI_STATUS status = gFirmware.AllocatePool(type, size, buffer);
  Look();
  return status;
}

EFIAPI EFI_STATUS AllocatePages(EFI_ALLOCATE_TYPE how, EFI_MEMORY_TYPE type, UINTN pages,
                                EFI_PHYSICAL_ADDRESS* memory) {
  const EFI_STATUS status = gFirmware.AllocatePages(how, type, pages, memory);
  Look();
  return status;
}

EFIAPI void OnSetupEntry(EFI_EVENT, void*) {
  const std::optional<UINTN> kib = DataKib();
  if (gInSetup || !kib) return;
  gEntryKib = gPeakKib = gLoggedKib = *kib;
  gInSetup = true;
  Log(u"pool-watch: %ld KiB of boot-services data at setup entry", gEntryKib);
}

void Patch() {
  gFirmware = *gBS;
  gBS->AllocatePool = AllocatePool;
  gBS->AllocatePages = AllocatePages;
  uint32_t crc = gBS->Hdr.CRC32 = 0;
  IgnoreStatus(gBS->CalculateCrc32(gBS, gBS->Hdr.HeaderSize, &crc),
               "a checksum that cannot be computed stays zero, and only costs a comparison");
  gBS->Hdr.CRC32 = crc;
}

}  // namespace

[[nodiscard]] EFI_STATUS WatchPool() {
  EFI_EVENT event;
  void* registration;
  EFI_STATUS status = gBS->CreateEvent(EVT_NOTIFY_SIGNAL, TPL_NOTIFY, OnSetupEntry, nullptr, &event);
  if (!EFI_ERROR(status)) status = gBS->RegisterProtocolNotify(&kSetupEnterSignal, event, &registration);
  if (!EFI_ERROR(status)) {
    const EFI_TPL old = gBS->RaiseTPL(TPL_HIGH_LEVEL);
    Patch();
    gBS->RestoreTPL(old);
  }
  return status;
}

}  // namespace vboard
