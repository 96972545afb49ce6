// The driver that publishes the board's settings, keeps their variables and answers their callbacks.
// It lies in the flash volume with the setup data that was made from the same forms, so an update replaces both.
#pragma once

#include "platform/efi/hii.h"

namespace vboard {

// Creates the variables that are missing, and publishes the formset.
[[nodiscard]] EFI_STATUS InstallForms(const EFI_HII_PACKAGE_LIST_HEADER& packages);

}  // namespace vboard
