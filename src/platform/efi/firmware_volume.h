// Firmware volumes: their stored form, and the protocols that read their files and blocks.
#pragma once

#include "platform/efi/base.h"

using EFI_FV_FILETYPE = uint8_t;
enum : EFI_FV_FILETYPE {
  EFI_FV_FILETYPE_ALL = 0x00,
  EFI_FV_FILETYPE_RAW = 0x01,
  EFI_FV_FILETYPE_FREEFORM = 0x02,
  EFI_FV_FILETYPE_DRIVER = 0x07,
  EFI_FV_FILETYPE_APPLICATION = 0x09,
  EFI_FV_FILETYPE_FIRMWARE_VOLUME_IMAGE = 0x0B,
  EFI_FV_FILETYPE_FFS_PAD = 0xF0,
};

using EFI_SECTION_TYPE = uint8_t;
enum : EFI_SECTION_TYPE {
  EFI_SECTION_ALL = 0x00,
  EFI_SECTION_COMPRESSION = 0x01,
  EFI_SECTION_GUID_DEFINED = 0x02,
  EFI_SECTION_PE32 = 0x10,
  EFI_SECTION_DXE_DEPEX = 0x13,
  EFI_SECTION_VERSION = 0x14,
  EFI_SECTION_USER_INTERFACE = 0x15,
  EFI_SECTION_FIRMWARE_VOLUME_IMAGE = 0x17,
  EFI_SECTION_FREEFORM_SUBTYPE_GUID = 0x18,
  EFI_SECTION_RAW = 0x19,
};

inline constexpr uint32_t EFI_FVH_SIGNATURE = 0x4856465F;  // "_FVH"
inline constexpr EFI_GUID kFirmwareFileSystem2Guid = "8C8CE578-8A3D-4F1C-9935-896185C32DD3"_guid;

// The block map follows.
struct EFI_FIRMWARE_VOLUME_HEADER {
  uint8_t ZeroVector[16];
  EFI_GUID FileSystemGuid;
  uint64_t FvLength;
  uint32_t Signature;
  uint32_t Attributes;
  uint16_t HeaderLength;
  uint16_t Checksum;
  uint16_t ExtHeaderOffset;
  uint8_t Reserved;
  uint8_t Revision;
};
static_assert(sizeof(EFI_FIRMWARE_VOLUME_HEADER) == 56);

// Files start at multiples of 8 bytes.
struct EFI_FFS_FILE_HEADER {
  EFI_GUID Name;
  uint16_t IntegrityCheck;
  EFI_FV_FILETYPE Type;
  uint8_t Attributes;
  uint32_t Size : 24;  // with this header
  uint32_t State : 8;
};
static_assert(sizeof(EFI_FFS_FILE_HEADER) == 24);

// Sections start at multiples of 4 bytes.
struct EFI_COMMON_SECTION_HEADER {
  uint32_t Size : 24;  // with this header
  uint32_t Type : 8;
};
static_assert(sizeof(EFI_COMMON_SECTION_HEADER) == 4);

using EFI_FV_FILE_ATTRIBUTES = uint32_t;

// The read functions allocate *buffer when it is null. A buffer that is too small is filled, with this warning.
inline constexpr EFI_STATUS EFI_WARN_BUFFER_TOO_SMALL = 4;

struct EFI_FIRMWARE_VOLUME2_PROTOCOL {
  static constexpr EFI_GUID kGuid = "220E73B6-6BDB-4413-8405-B974B108619A"_guid;
  using Self = const EFI_FIRMWARE_VOLUME2_PROTOCOL;

  void* GetVolumeAttributes;
  void* SetVolumeAttributes;
  EFI_NODISCARD EFI_STATUS(EFIAPI* ReadFile)(Self* self, const EFI_GUID* name, void** buffer, UINTN* size,
                                             EFI_FV_FILETYPE* type, EFI_FV_FILE_ATTRIBUTES* attributes,
                                             uint32_t* authenticationStatus);
  // Gives what follows the common header, so a sub-type-GUID section starts with its GUID.
  EFI_NODISCARD EFI_STATUS(EFIAPI* ReadSection)(Self* self, const EFI_GUID* name, EFI_SECTION_TYPE type, UINTN instance,
                                                void** buffer, UINTN* size, uint32_t* authenticationStatus);
  void* WriteFile;
  // `key` is KeySize bytes, zero at first.
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetNextFile)(Self* self, void* key, EFI_FV_FILETYPE* type, EFI_GUID* name,
                                                EFI_FV_FILE_ATTRIBUTES* attributes, UINTN* size);
  uint32_t KeySize;
  EFI_HANDLE ParentHandle;
  void* GetInfo;
  void* SetInfo;
};
static_assert(offsetof(EFI_FIRMWARE_VOLUME2_PROTOCOL, ParentHandle) == 56);

inline constexpr EFI_LBA EFI_LBA_LIST_TERMINATOR = UINT64_MAX;

struct EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL {
  static constexpr EFI_GUID kGuid = "8F644FA9-E850-4DB1-9CE2-0B44698E8DA4"_guid;
  using Self = const EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL;

  EFI_NODISCARD EFI_STATUS(EFIAPI* GetAttributes)(Self* self, uint32_t* attributes);
  void* SetAttributes;
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetPhysicalAddress)(Self* self, EFI_PHYSICAL_ADDRESS* address);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetBlockSize)(Self* self, EFI_LBA lba, UINTN* blockSize, UINTN* blockCount);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Read)(Self* self, EFI_LBA lba, UINTN offset, UINTN* size, uint8_t* buffer);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Write)(Self* self, EFI_LBA lba, UINTN offset, UINTN* size, const uint8_t* buffer);
  // Takes pairs of first block and count, then EFI_LBA_LIST_TERMINATOR.
  EFI_NODISCARD EFI_STATUS(EFIAPI* EraseBlocks)(Self* self, ...);
  EFI_HANDLE ParentHandle;
};

// Opens the standard compression sections (type 1; a type 0 section needs no protocol).
struct EFI_DECOMPRESS_PROTOCOL {
  static constexpr EFI_GUID kGuid = "D8117CFE-94A6-11D4-9A3A-0090273FC14D"_guid;
  using Self = EFI_DECOMPRESS_PROTOCOL;

  EFI_NODISCARD EFI_STATUS(EFIAPI* GetInfo)(Self* self, const void* source, uint32_t sourceSize,
                                            uint32_t* destinationSize, uint32_t* scratchSize);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Decompress)(Self* self, const void* source, uint32_t sourceSize, void* destination,
                                               uint32_t destinationSize, void* scratch, uint32_t scratchSize);
};

// Each kind of GUID-defined section has its own, installed under the section's definition GUID. The output is pool
// that the caller frees.
struct EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL {
  using Self = const EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL;

  EFI_NODISCARD EFI_STATUS(EFIAPI* ExtractSection)(Self* self, const void* section, void** output, UINTN* outputSize,
                                                   uint32_t* authenticationStatus);
  void* GetInfo;
};

// Follows the common header of a GUID-defined section.
struct EFI_GUID_DEFINED_SECTION_FIELDS {
  EFI_GUID SectionDefinitionGuid;
  uint16_t DataOffset;  // from the start of the section
  uint16_t Attributes;
};
static_assert(sizeof(EFI_GUID_DEFINED_SECTION_FIELDS) == 20);

inline constexpr uint8_t FFS_ATTRIB_LARGE_FILE = 0x01;
inline constexpr uint32_t kExtendedSectionSize = 0xFFFFFF;  // the real size follows the common header
inline constexpr size_t kSectionHeaderSize = sizeof(EFI_COMMON_SECTION_HEADER);
inline constexpr size_t kExtendedSectionHeaderSize = kSectionHeaderSize + sizeof(uint32_t);
