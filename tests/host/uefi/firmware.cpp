/*
 * Builds the UEFI system table in one process-wide object and fills the boot services table with
 * host functions. PowerOn replaces that object, binds the global table pointers to it and only
 * then runs the start functions, since StartSmallServices, for one, writes its entries through
 * gBS. The small services kept here share the object for the configuration table list, the
 * watchdog time-out and the monotonic counter.
 */
#include "tests/host/uefi/firmware.h"

#include <cstring>
#include <vector>

#include "tests/host/uefi/services.h"

namespace host {
namespace {

// Major version in the high half, minor version times ten in the low half: 0x00020046 stands for
// UEFI 2.7.
constexpr uint32_t kUefiRevision = 2 << 16 | 70;
constexpr uint32_t kCrc32Polynomial = 0xEDB88320;
constexpr UINTN kInitialWatchdogSeconds = 300;

struct Machine {
  EFI_SYSTEM_TABLE system{};
  EFI_BOOT_SERVICES boot{};
  EFI_RUNTIME_SERVICES runtime{};
  std::vector<EFI_CONFIGURATION_TABLE> tables;
  UINTN watchdogSeconds = kInitialWatchdogSeconds;
  uint64_t monotonicCount = 0;
} gMachine;

// Removing the GUID's old entry first lets one call add, replace or delete. A null table only
// deletes, and gives EFI_NOT_FOUND when there was nothing to delete.
EFI_STATUS InstallConfigurationTable(const EFI_GUID* guid, void* table) {
  if (guid == nullptr) return EFI_INVALID_PARAMETER;
  const size_t removed = std::erase_if(gMachine.tables, [&](const auto& entry) { return entry.VendorGuid == *guid; });
  if (table != nullptr) gMachine.tables.push_back({*guid, table});
  // Adding may move the vector's storage, so the pointer is renewed together with the count.
  gST->ConfigurationTable = gMachine.tables.data();
  gST->NumberOfTableEntries = gMachine.tables.size();
  return table != nullptr || removed != 0 ? EFI_SUCCESS : EFI_NOT_FOUND;
}

// The usual reflected CRC-32, one bit at a time: the ASCII text 123456789 gives 0xCBF43926.
EFI_STATUS CalculateCrc32(const void* data, UINTN size, uint32_t* result) {
  if (data == nullptr || size == 0 || result == nullptr) return EFI_INVALID_PARAMETER;
  uint32_t crc = UINT32_MAX;
  for (UINTN i = 0; i < size; ++i) {
    crc ^= static_cast<const uint8_t*>(data)[i];
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (crc & 1 ? kCrc32Polynomial : 0);
  }
  *result = ~crc;
  return EFI_SUCCESS;
}

void StartSmallServices() {
  Implement<InstallConfigurationTable>(gBS->InstallConfigurationTable);
  Implement<CalculateCrc32>(gBS->CalculateCrc32);
  // The ranges may overlap, hence memmove. It must not be given null pointers even for zero bytes,
  // hence the check.
  Implement(gBS->CopyMem, [](void* to, const void* from, UINTN size) {
    if (size != 0) std::memmove(to, from, size);
  });
  Implement(gBS->SetMem, [](void* buffer, UINTN size, uint8_t value) {
    if (size != 0) std::memset(buffer, value, size);
  });
  Implement(gBS->SetWatchdogTimer, [](UINTN seconds, auto...) {
    gMachine.watchdogSeconds = seconds;
    return EFI_SUCCESS;
  });
  Implement(gBS->GetNextMonotonicCount, [](uint64_t* count) {
    *count = gMachine.monotonicCount++;
    return EFI_SUCCESS;
  });
}

}  // namespace

void PowerOn() {
  gMachine = {};
  gMachine.system.Hdr.Revision = kUefiRevision;
  gMachine.system.FirmwareVendor = u"Host UEFI";
  gMachine.system.BootServices = &gMachine.boot;
  gMachine.system.RuntimeServices = &gMachine.runtime;
  BindServiceTables(nullptr, &gMachine.system);

  // StartHandles has to precede StartHardware, which installs a protocol in the database that
  // StartHandles empties.
  for (const auto start : {StartSmallServices, StartMemory, StartClock, StartEvents, StartHandles, StartImages,
                           StartVariables, StartRealTimeClock, StartReset, StartHardware, StartStatusCodes,
                           StartCollation, StartHiiDatabase, StartHiiStrings, StartHiiFont, StartConfigRouting}) {
    start();
  }
}

UINTN WatchdogSeconds() { return gMachine.watchdogSeconds; }

// The counter survives PowerOn, so a handle kept from before a restart never equals a new one.
// Registration keys come from here too.
void* NewOpaqueHandle() {
  static uintptr_t last = 0x5EED'0000'0000'0000;
  return reinterpret_cast<void*>(last += sizeof(void*));
}

}  // namespace host
