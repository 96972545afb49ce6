// How drivers name themselves and the controllers they manage.
#pragma once

#include "platform/efi/base.h"

// Languages are RFC 4646 tags ("en-US").
struct EFI_COMPONENT_NAME2_PROTOCOL {
  static constexpr EFI_GUID kGuid = "6A7A5CFF-E8D9-4F70-BADA-75AB3025CE14"_guid;

  EFI_NODISCARD EFI_STATUS(EFIAPI* GetDriverName)(EFI_COMPONENT_NAME2_PROTOCOL*, const CHAR8* language,
                                                  const CHAR16** name);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetControllerName)(EFI_COMPONENT_NAME2_PROTOCOL*, EFI_HANDLE controller,
                                                      EFI_HANDLE child, const CHAR8* language, const CHAR16** name);
  const CHAR8* SupportedLanguages;
};

// The older protocol has the same members, with ISO 639-2 languages ("eng").
struct EFI_COMPONENT_NAME_PROTOCOL : EFI_COMPONENT_NAME2_PROTOCOL {
  static constexpr EFI_GUID kGuid = "107A772C-D5E1-11D4-9A46-0090273FC14D"_guid;
};
