// Secure boot's key stores: chains of signature lists.
#pragma once

#include "platform/efi/base.h"

#pragma pack(push, 1)
struct EFI_SIGNATURE_LIST {
  EFI_GUID SignatureType;
  uint32_t SignatureListSize;  // of the whole list, this header included
  uint32_t SignatureHeaderSize;
  uint32_t SignatureSize;  // of each signature: its owner's GUID and its data
};
#pragma pack(pop)
static_assert(sizeof(EFI_SIGNATURE_LIST) == 28);
