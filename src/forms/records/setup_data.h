// The forms and variables that the build precompiled into the driver's own firmware file.
#pragma once

#include <span>

#include "forms/records/records.h"
#include "platform/efi/firmware_volume.h"

// Names the section that holds the setup data.
inline constexpr EFI_GUID kSetupDataGuid = "FE612B72-203C-47B1-8560-A66D946EB371"_guid;

// Offsets count from the start of this header.
struct SetupDataHeader {
  uint8_t signature[20];
  EFI_GUID rootFormsetGuid;
  uint32_t reserved;
  uint32_t titleRecord;
  uint32_t pageList;          // an OffsetList from the header; each PageRecord is followed by its controls' offsets
  uint32_t controlArea;       // what those offsets count from
  uint32_t variableList;      // this OffsetList, and the two below, count from their own start
  uint32_t formsetSizeTable;  // 64 bits for each formset but the first: the length of its forms package
  uint32_t specialVariableList;
  uint32_t formsetList;
};
static_assert(sizeof(SetupDataHeader) == 0x44);

// The three title lines of the text-mode frame, as ids of the program's own strings.
struct TitleRecord {
  uint8_t reserved[8];
  EFI_STRING_ID title;
  EFI_STRING_ID secondLine;
  EFI_STRING_ID thirdLine;
};
static_assert(sizeof(TitleRecord) == 14);

// Reads the setup data from the driver's file and keeps it.
[[nodiscard]] EFI_STATUS LocateSetupData(EFI_HANDLE image);
// The same from any file, and from memory.
[[nodiscard]] EFI_STATUS ReadSetupData(const EFI_FIRMWARE_VOLUME2_PROTOCOL& volume, const EFI_GUID& file);
[[nodiscard]] EFI_STATUS SetSetupData(std::span<const uint8_t> bytes);

// Checks the setup data and makes its records the current ones (form_tables.h). Unsound data gives
// EFI_VOLUME_CORRUPTED and leaves no records.
[[nodiscard]] EFI_STATUS IndexSetupData();

TitleRecord& SetupTitleRecord();
std::span<const SpecialVariableRecord> SpecialVariables();
