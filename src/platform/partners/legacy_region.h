// The board driver that places copies of firmware tables in the legacy BIOS region below 1 MiB.
#pragma once

#include "platform/efi/base.h"

// The copier fills it for the copy that must be wiped before a legacy boot.
struct LegacyCopyRecord {
  uint64_t address;
  uint64_t length;
};
static_assert(sizeof(LegacyCopyRecord) == 16);

struct LegacyRegionCopier {
  static constexpr EFI_GUID kGuid = "01FA319E-C36C-4F19-9D9D-D0290DBEE928"_guid;

  void* reserved;
  EFI_NODISCARD EFI_STATUS(EFIAPI* Copy)(const void* source, UINTN alignment, UINTN length, LegacyCopyRecord* record);
};

// Under the copier's GUID: while it exists, no table is copied.
inline constexpr CHAR16 kLegacyCopyExitFlag[] = u"Exitflag";
