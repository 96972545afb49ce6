// The compatibility module that boots through the BIOS Boot Specification (BBS), as far as the boot manager uses it.
#pragma once

#include "platform/efi/device_path.h"

// The kind of device in a BBS table entry, a BBS device path or a LegacyDevOrder group.
enum BbsDeviceType : uint16_t {
  BBS_FLOPPY = 1,
  BBS_HARDDISK = 2,
  BBS_CDROM = 3,
  BBS_PCMCIA = 4,
  BBS_USB = 5,
  BBS_EMBED_NETWORK = 6,
  BBS_BEV_DEVICE = 0x80,
};

// Priorities with a meaning of their own. All others count up from 0, the first device to boot from.
enum BbsPriority : uint16_t {
  BBS_DO_NOT_BOOT_FROM = 0xFFFC,
  BBS_LOWEST_PRIORITY = 0xFFFD,
  BBS_UNPRIORITIZED_ENTRY = 0xFFFE,
  BBS_IGNORE_ENTRY = 0xFFFF,
};

struct [[gnu::packed]] BBS_TABLE {
  uint16_t BootPriority;
  uint32_t Bus;
  uint32_t Device;
  uint32_t Function;
  uint8_t Unused1[6];
  uint16_t DeviceType;
  uint8_t Unused2[6];
  uint16_t DescStringOffset;  // an ASCII name at segment * 16 + offset; both 0 for none
  uint16_t DescStringSegment;
  uint8_t Unused3[20];
  uint8_t AssignedDriveNumber;
  uint8_t Unused4[8];
  EFI_HANDLE DeviceHandle;  // the two words that the standard leaves to the firmware vendor
};
static_assert(sizeof(BBS_TABLE) == 69 && offsetof(BBS_TABLE, DeviceType) == 20);
static_assert(offsetof(BBS_TABLE, DescStringOffset) == 28 && offsetof(BBS_TABLE, AssignedDriveNumber) == 52);
static_assert(offsetof(BBS_TABLE, DeviceHandle) == 61);

// One IDE controller. Its two drives are the BBS table entries 2n + 1 and 2n + 2.
struct [[gnu::packed]] HDD_INFO {
  uint8_t Controller[21];
  uint16_t IdentifyDrive[2][256];
};
static_assert(sizeof(HDD_INFO) == 1045);

// The path of a disk that only its option ROM can reach holds this node.
struct [[gnu::packed]] LegacyDriveDevicePath {
  static constexpr uint8_t kType = BBS_DEVICE_PATH, kSubType = 9;
  EFI_DEVICE_PATH_PROTOCOL Header{kType, kSubType, sizeof(LegacyDriveDevicePath)};
  uint8_t Bus;
  uint8_t Device;
  uint8_t Function;
  uint64_t DriveNumber;
};
static_assert(sizeof(LegacyDriveDevicePath) == 15);

struct EFI_LEGACY_BIOS_PROTOCOL {
  static constexpr EFI_GUID kGuid = "DB9A1E3D-45CB-4ABB-853B-E5387FDB2E2D"_guid;

  void* Int86;
  void* FarCall86;
  void* CheckPciRom;
  void* InstallPciRom;
  // Boots by the priorities in the BBS table. `BootOption` starts with a BBS node, or is null.
  EFI_NODISCARD EFI_STATUS(EFIAPI* LegacyBoot)(EFI_LEGACY_BIOS_PROTOCOL* This,
                                               const EFI_DEVICE_PATH_PROTOCOL* BootOption, uint32_t LoadOptionsSize,
                                               void* LoadOptions);
  void* UpdateKeyboardLedStatus;
  // Both tables stay the module's; the caller sets the priorities in place.
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetBbsInfo)(EFI_LEGACY_BIOS_PROTOCOL* This, uint16_t* HddCount, HDD_INFO** HddInfo,
                                               uint16_t* BbsCount, BBS_TABLE** BbsTable);
};

// "LegacyDevOrder" holds one group for each BBS boot option: this header, then one uint16_t for each device in the
// order of priority (low byte: the BBS table index; high byte: 0xFF when the device is disabled).
inline constexpr EFI_GUID kLegacyDevOrderGuid = "A56074DB-65FE-45F7-BD21-2D2BDD8E9652"_guid;

struct [[gnu::packed]] LegacyDevOrderHeader {
  uint32_t type;    // a BbsDeviceType
  uint16_t length;  // in bytes, of this field and the entries
};
static_assert(sizeof(LegacyDevOrderHeader) == 6);
