// What the devices of the legacy BIOS are called in menus.
#pragma once

#include "engine/boot/legacy_bios.h"

// The BIOS's own description, or else the device's connection and type; then a disk's size.
// `bbsIndex` must lie in the table.
LegacyDeviceEntry NameLegacyDevice(uint16_t bbsIndex, const BbsInfo& info);

// How the device is connected, such as "SATA 2". Null when its path does not say.
PoolPtr<CHAR16> GetLegacyDeviceKindName(EFI_HANDLE device, uint16_t bbsIndex, std::span<const HDD_INFO> controllers);
