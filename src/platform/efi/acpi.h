// ACPI tables, and the protocol that publishes them.
#pragma once

#include "platform/efi/base.h"

struct EFI_ACPI_DESCRIPTION_HEADER {
  char Signature[4];
  uint32_t Length;
  uint8_t Revision;
  uint8_t Checksum;  // makes the table's bytes sum to 0
  char OemId[6];
  char OemTableId[8];
  uint32_t OemRevision;
  char CreatorId[4];
  uint32_t CreatorRevision;
};
static_assert(sizeof(EFI_ACPI_DESCRIPTION_HEADER) == 36);

// The boot graphics resource table.
struct EFI_ACPI_BGRT {
  static constexpr uint8_t kDisplayed = 1;
  static constexpr uint8_t kBitmap = 0;

  EFI_ACPI_DESCRIPTION_HEADER Header;
  uint16_t Version;
  uint8_t Status;
  uint8_t ImageType;
  EFI_PHYSICAL_ADDRESS ImageAddress;
  uint32_t ImageOffsetX;
  uint32_t ImageOffsetY;
};
static_assert(sizeof(EFI_ACPI_BGRT) == 56);

struct EFI_ACPI_TABLE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "FFE06BDD-6107-46A6-7BB2-5A9C7EC5275C"_guid;

  // Installs a copy.
  EFI_NODISCARD EFI_STATUS(EFIAPI* InstallAcpiTable)(EFI_ACPI_TABLE_PROTOCOL* self, const void* table, UINTN size,
                                                     UINTN* key);
  EFI_NODISCARD EFI_STATUS(EFIAPI* UninstallAcpiTable)(EFI_ACPI_TABLE_PROTOCOL* self, UINTN key);
};
