// What the PI standard's driver dispatcher offers to a platform's boot manager, and expects of it.
#pragma once

#include "platform/efi/system.h"

// A configuration table.
struct EFI_DXE_SERVICES {
  static constexpr EFI_GUID kGuid = "05AD34BA-6F02-4214-952E-4DA0398E2BB9"_guid;

  EFI_TABLE_HEADER Hdr;
  void* AddressSpaceServices[13];
  EFI_NODISCARD EFI_STATUS(EFIAPI* Dispatch)();
  void* Schedule;
  void* Trust;
  EFI_NODISCARD EFI_STATUS(EFIAPI* ProcessFirmwareVolume)(const void* volume, UINTN size, EFI_HANDLE* handle);
};
static_assert(offsetof(EFI_DXE_SERVICES, ProcessFirmwareVolume) == 152);

struct EFI_BDS_ARCH_PROTOCOL {
  static constexpr EFI_GUID kGuid = "665E3FF6-46CC-11D4-9A38-0090273FC14D"_guid;

  // Called once every driver that can start has started. It does not return.
  void(EFIAPI* Entry)(EFI_BDS_ARCH_PROTOCOL* self);
};

// The boot manager signals the group and then installs the protocol, before any code from outside the firmware runs.
inline constexpr EFI_GUID kEndOfDxeEventGroup = "02CE967A-DD7E-4FFC-9EE7-810CF0470880"_guid;
inline constexpr EFI_GUID kDxeSmmReadyToLockGuid = "60FF8964-E906-41D0-AFED-F241E974E08E"_guid;

inline constexpr UINTN EFI_BOOT_SCRIPT_INFORMATION_OPCODE = 0x0A;

struct EFI_S3_SAVE_STATE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "E857CAF6-C046-45DC-BE3F-EE0765FBA887"_guid;

  EFI_NODISCARD EFI_STATUS(EFIAPI* Write)(EFI_S3_SAVE_STATE_PROTOCOL* self, UINTN opcode, ...);
};
