#pragma once

#include "platform/efi/base.h"

namespace vboard {

// Installs the image protocol. A set is the raw section of the firmware file with the set's GUID, as
// tools/kova/pictures.py writes it. One set can be open at a time; opening it again nests.
EFI_STATUS InstallImageStore();

}  // namespace vboard
