// The platform TPM driver's view of the TPM, which setup mirrors into its own settings after defaults are loaded.
#pragma once

#include "platform/efi/base.h"

// The interface is the record itself.
struct TpmConfigRecord {
  static constexpr EFI_GUID kGuid = "BB6CBEFF-E072-40D2-A6EB-BAB75BDE87E7"_guid;

  uint8_t settings[24];
  uint32_t hashAlgorithms;  // one bit for each bank that the TPM offers
};
static_assert(sizeof(TpmConfigRecord) == 28 && offsetof(TpmConfigRecord, hashAlgorithms) == 24);

// The TPM driver's variable of the PCR banks in use.
inline constexpr CHAR16 kPcrBitmapName[] = u"PCRBitmap";
inline constexpr EFI_GUID kPcrBitmapGuid = "70FFF0FF-A543-45B9-8BE3-1BDB90412080"_guid;
