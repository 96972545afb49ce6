// The storage driver's list of ATA devices, through which setup sends commands that need no data.
#pragma once

#include "platform/efi/base.h"

struct AtaDeviceRecord {
  uint8_t reserved1[35];
  uint8_t identify[512];  // the drive's IDENTIFY DEVICE data, little-endian words
  uint8_t reserved2[373];
  AtaDeviceRecord* next;  // null for the last
};
static_assert(offsetof(AtaDeviceRecord, identify) == 35 && offsetof(AtaDeviceRecord, next) == 920);

// Words of the IDENTIFY DEVICE data, and their bits.
inline constexpr size_t kSataCapabilitiesWord = 76;
inline constexpr uint16_t kNoSataCapabilities = 0xFFFF;
inline constexpr size_t kSataFeaturesWord = 78;
inline constexpr uint16_t kSettingsPreservationSupported = 1 << 6;
inline constexpr size_t kSecurityStatusWord = 128;
inline constexpr uint16_t kSecuritySupported = 1 << 0;
inline constexpr uint16_t kSecurityEnabled = 1 << 1;
inline constexpr uint16_t kSecurityLocked = 1 << 2;

struct [[gnu::packed]] AtaCommandBlock {
  uint8_t reserved1[12];
  uint8_t features;
  uint8_t reserved2;
  uint16_t sectorCount;
  uint8_t reserved3[7];
  uint8_t command;
  uint8_t reserved4[25];
};
static_assert(sizeof(AtaCommandBlock) == 49 && offsetof(AtaCommandBlock, features) == 12);
static_assert(offsetof(AtaCommandBlock, sectorCount) == 14 && offsetof(AtaCommandBlock, command) == 23);

struct AtaDeviceListProtocol {
  static constexpr EFI_GUID kGuid = "B2FA4764-3B6E-43D3-91DF-87D15A3E5668"_guid;

  uint8_t reserved1[88];
  AtaDeviceRecord* devices;
  uint8_t reserved2[80];
  EFI_NODISCARD EFI_STATUS(EFIAPI* RunNonDataCommand)(AtaDeviceRecord* device, const AtaCommandBlock* command);
};
static_assert(offsetof(AtaDeviceListProtocol, devices) == 88);
static_assert(offsetof(AtaDeviceListProtocol, RunNonDataCommand) == 176);
