// File systems, files and the disks beneath them.
#pragma once

#include "platform/efi/base.h"

struct EFI_DEVICE_PATH_PROTOCOL;

inline constexpr uint64_t EFI_FILE_MODE_READ = 0x01;
inline constexpr uint64_t EFI_FILE_MODE_WRITE = 0x02;
inline constexpr uint64_t EFI_FILE_MODE_CREATE = uint64_t{1} << 63;

inline constexpr uint64_t EFI_FILE_READ_ONLY = 0x01;
inline constexpr uint64_t EFI_FILE_HIDDEN = 0x02;
inline constexpr uint64_t EFI_FILE_SYSTEM = 0x04;
inline constexpr uint64_t EFI_FILE_DIRECTORY = 0x10;
inline constexpr uint64_t EFI_FILE_ARCHIVE = 0x20;

// For SetPosition.
inline constexpr uint64_t kEndOfFilePosition = UINT64_MAX;

struct EFI_FILE_INFO {
  static constexpr EFI_GUID kGuid = "09576E92-6D3F-11D2-8E39-00A0C969723B"_guid;

  uint64_t Size;  // of this record, with the whole name
  uint64_t FileSize;
  uint64_t PhysicalSize;
  EFI_TIME CreateTime;
  EFI_TIME LastAccessTime;
  EFI_TIME ModificationTime;
  uint64_t Attribute;
  CHAR16 FileName[1];  // runs on to its terminator
};
static_assert(offsetof(EFI_FILE_INFO, FileName) == 80);

struct EFI_FILE_SYSTEM_INFO {
  static constexpr EFI_GUID kGuid = "09576E93-6D3F-11D2-8E39-00A0C969723B"_guid;

  uint64_t Size;  // of this record, with the whole label
  BOOLEAN ReadOnly;
  uint64_t VolumeSize;
  uint64_t FreeSpace;
  uint32_t BlockSize;
  CHAR16 VolumeLabel[1];  // runs on to its terminator
};
static_assert(offsetof(EFI_FILE_SYSTEM_INFO, VolumeLabel) == 36);

struct EFI_FILE_SYSTEM_VOLUME_LABEL {
  static constexpr EFI_GUID kGuid = "DB47D7D3-FE81-11D3-9A35-0090273FC14D"_guid;

  CHAR16 VolumeLabel[1];
};

struct EFI_FILE_PROTOCOL {
  using Self = EFI_FILE_PROTOCOL;

  uint64_t Revision;
  EFI_NODISCARD EFI_STATUS(EFIAPI* Open)(Self* self, Self** file, const CHAR16* name, uint64_t mode,
                                         uint64_t attributes);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Close)(Self* self);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Delete)(Self* self);  // closes too
  // Reading a directory gives one EFI_FILE_INFO at a time, and size 0 at its end.
  EFI_NODISCARD EFI_STATUS(EFIAPI* Read)(Self* self, UINTN* size, void* buffer);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Write)(Self* self, UINTN* size, const void* buffer);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetPosition)(Self* self, uint64_t* position);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetPosition)(Self* self, uint64_t position);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetInfo)(Self* self, const EFI_GUID* type, UINTN* size, void* buffer);
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetInfo)(Self* self, const EFI_GUID* type, UINTN size, const void* buffer);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Flush)(Self* self);
};
static_assert(offsetof(EFI_FILE_PROTOCOL, Flush) == 80);

struct EFI_SIMPLE_FILE_SYSTEM_PROTOCOL {
  static constexpr EFI_GUID kGuid = "964E5B22-6459-11D2-8E39-00A0C969723B"_guid;

  uint64_t Revision;
  EFI_NODISCARD EFI_STATUS(EFIAPI* OpenVolume)(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* self, EFI_FILE_PROTOCOL** root);
};

struct EFI_BLOCK_IO_MEDIA {
  uint32_t MediaId;
  BOOLEAN RemovableMedia;
  BOOLEAN MediaPresent;
  BOOLEAN LogicalPartition;
  BOOLEAN ReadOnly;
  BOOLEAN WriteCaching;
  uint32_t BlockSize;
  uint32_t IoAlign;
  EFI_LBA LastBlock;
};
static_assert(offsetof(EFI_BLOCK_IO_MEDIA, LastBlock) == 24);

struct EFI_BLOCK_IO_PROTOCOL {
  static constexpr EFI_GUID kGuid = "964E5B21-6459-11D2-8E39-00A0C969723B"_guid;
  using Self = EFI_BLOCK_IO_PROTOCOL;

  uint64_t Revision;
  EFI_BLOCK_IO_MEDIA* Media;
  EFI_NODISCARD EFI_STATUS(EFIAPI* Reset)(Self* self, BOOLEAN extendedVerification);
  EFI_NODISCARD EFI_STATUS(EFIAPI* ReadBlocks)(Self* self, uint32_t mediaId, EFI_LBA lba, UINTN size, void* buffer);
  EFI_NODISCARD EFI_STATUS(EFIAPI* WriteBlocks)(Self* self, uint32_t mediaId, EFI_LBA lba, UINTN size,
                                                const void* buffer);
  EFI_NODISCARD EFI_STATUS(EFIAPI* FlushBlocks)(Self* self);
};

struct EFI_DISK_IO_PROTOCOL {
  static constexpr EFI_GUID kGuid = "CE345171-BA0B-11D2-8E4F-00A0C969723B"_guid;
  using Self = EFI_DISK_IO_PROTOCOL;

  uint64_t Revision;
  EFI_NODISCARD EFI_STATUS(EFIAPI* ReadDisk)(Self* self, uint32_t mediaId, uint64_t offset, UINTN size, void* buffer);
  EFI_NODISCARD EFI_STATUS(EFIAPI* WriteDisk)(Self* self, uint32_t mediaId, uint64_t offset, UINTN size,
                                              const void* buffer);
};

struct EFI_LOAD_FILE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "56EC3091-954C-11D2-8E3F-00A0C969723B"_guid;

  EFI_NODISCARD EFI_STATUS(EFIAPI* LoadFile)(EFI_LOAD_FILE_PROTOCOL* self, const EFI_DEVICE_PATH_PROTOCOL* path,
                                             BOOLEAN bootPolicy, UINTN* size, void* buffer);
};
