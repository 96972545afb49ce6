// The legacy BIOS, and the boot priorities in its device table.
#pragma once

#include <span>

#include "engine/boot/boot_options.h"
#include "platform/partners/legacy_bios.h"

// Null until LocateLegacyBios has succeeded.
inline constinit EFI_LEGACY_BIOS_PROTOCOL* LegacyBios = nullptr;
[[nodiscard]] EFI_STATUS LocateLegacyBios();

struct BbsInfo {
  std::span<BBS_TABLE> devices;
  std::span<const HDD_INFO> controllers;

  // Null for an index outside the table.
  BBS_TABLE* Device(uint16_t index) const { return index < devices.size() ? &devices[index] : nullptr; }
  EFI_HANDLE DeviceHandle(uint16_t index) const { return Device(index) ? Device(index)->DeviceHandle : nullptr; }
};
[[nodiscard]] EFI_STATUS GetBbsInfo(BbsInfo& info);

// Makes one of the option's devices the first to boot from; the others follow in the stored orders.
[[nodiscard]] EFI_STATUS PrioritizeLegacyDevice(const BootOptionRecord& option, uint16_t device);

// Numbers the devices of the legacy options in `remainingOrder`, or only those of `option` when that is empty.
[[nodiscard]] EFI_STATUS UpdateLegacyOrderForBoot(const BootOptionRecord& option,
                                                  std::span<const uint16_t> remainingOrder);
