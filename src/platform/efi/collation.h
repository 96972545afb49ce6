// Comparison and case conversion of text.
#pragma once

#include "platform/efi/base.h"

struct EFI_UNICODE_COLLATION2_PROTOCOL {
  static constexpr EFI_GUID kGuid = "A4C751FC-23AE-4C3E-92E9-4964CF63F349"_guid;
  using Self = EFI_UNICODE_COLLATION2_PROTOCOL;

  INTN(EFIAPI* StriColl)(Self* self, const CHAR16* first, const CHAR16* second);
  // The pattern may hold *, ? and [sets]; case is ignored.
  BOOLEAN(EFIAPI* MetaiMatch)(Self* self, const CHAR16* text, const CHAR16* pattern);
  void(EFIAPI* StrLwr)(Self* self, CHAR16* text);
  void(EFIAPI* StrUpr)(Self* self, CHAR16* text);
  void* FatToStr;
  void* StrToFat;
  const CHAR8* SupportedLanguages;
};
