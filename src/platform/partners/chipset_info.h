// Where the board's chipset hangs, and which one it is.
#pragma once

#include "platform/efi/base.h"

struct ChipsetInfoRecord {
  static constexpr uint8_t kNoBridge = 0xFF;

  uint8_t bridgeIndex;  // of the processor's PCI Express bridges, in the order that the board wires them
  uint8_t reserved[3];
  uint32_t pciId;  // vendor in the low half
};
static_assert(offsetof(ChipsetInfoRecord, pciId) == 4);

struct ChipsetInfoProtocol {
  static constexpr EFI_GUID kGuid = "DB4A79AC-5BBB-4625-A69E-FEBF9D6D95EB"_guid;

  uint64_t reserved[3];
  const ChipsetInfoRecord* chipset;
};
static_assert(offsetof(ChipsetInfoProtocol, chipset) == 24);
