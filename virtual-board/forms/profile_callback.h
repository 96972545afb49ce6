// The board's side of setup's profile page: it turns the settings into a profile file and back.
#pragma once

#include "platform/efi/base.h"

namespace vboard {

// Opens the page through the vendor door; EFI_NOT_FOUND while setup has none.
[[nodiscard]] EFI_STATUS OpenUserProfilePage();

// The callback that the page is given: operation 0 loads the file in `size` and `buffer`, operation 1 hands out a new
// profile of the settings as they are now, in a pool buffer that becomes the caller's.
int64_t EFIAPI UserProfileCallback(uint64_t operation, uint64_t* size, void** buffer);

}  // namespace vboard
