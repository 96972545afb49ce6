// Another board driver's request for a reset, which the POST logo screen carries out.
#pragma once

#include "platform/efi/base.h"

// The interface is the record itself.
struct PendingResetRecord {
  static constexpr EFI_GUID kGuid = "6CECD5BB-28B5-479A-9532-699B9A0912DE"_guid;

  uint8_t pending;
  uint8_t resetType;  // an EFI_RESET_TYPE
};
static_assert(sizeof(PendingResetRecord) == 2);
