// Optional: a board driver that wants a picture of its own shown before it takes over the boot.
#pragma once

#include "platform/efi/base.h"

struct LogoProviderProtocol {
  static constexpr EFI_GUID kGuid = "8FE545E5-DCA9-4D52-BFCD-8F13E717015F"_guid;

  // `image` is a whole BMP file, and stays the driver's.
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetLogo)(LogoProviderProtocol* self, INTN* x, INTN* y, const uint8_t** image);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Continue)(LogoProviderProtocol* self);
};
