// What the board's processor driver found out about the clocks and the memory. The interface is the record itself.
#pragma once

#include "platform/efi/base.h"

struct ProcessorInfoRecord {
  static constexpr EFI_GUID kGuid = "C95F8BD2-6C07-488D-95D3-603597ACFABF"_guid;

  uint32_t processorMhz;
  uint32_t graphicsTenthsOfMhz;
  uint32_t coreRatioThousandths;
  uint32_t memoryMhz;
  uint32_t memoryMegabytes;
};
static_assert(sizeof(ProcessorInfoRecord) == 20);
