// The board's variables, and Config Access to those that the firmware's routing does not serve itself.
#pragma once

#include "platform/efi/hii.h"

namespace vboard {

// A variable that is missing, or of another size, gets its defaults. Also publishes the two default stores.
// A failed write is no reason to stop: the board must still reach setup.
void CreateStores();

[[nodiscard]] EFI_STATUS EFIAPI ExtractStore(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const CHAR16* request,
                                             EFI_STRING* progress, EFI_STRING* results);
[[nodiscard]] EFI_STATUS EFIAPI RouteStore(const EFI_HII_CONFIG_ACCESS_PROTOCOL*, const CHAR16* configuration,
                                           EFI_STRING* progress);

}  // namespace vboard
