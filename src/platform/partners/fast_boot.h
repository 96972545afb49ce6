// The platform's own way to boot, which takes the place of loading an image in boot flow 7.
#pragma once

#include "platform/efi/base.h"

struct FastBootProtocol {
  static constexpr EFI_GUID kGuid = "30CB7768-ECDE-445A-BAAC-665445095522"_guid;

  // Returns only when nothing was booted, or when what was booted has ended.
  EFI_NODISCARD EFI_STATUS(EFIAPI* Launch)();
};
