// Which processor generation the board carries, as its register driver reports it.
#pragma once

#include "platform/efi/base.h"

// The processor generation (the low four bits of the board's kind register) and its flag; both are 0 without the
// board's register driver, whose absence the result tells. Either may be null.
[[nodiscard]] EFI_STATUS ReadPlatformKind(uint8_t* kind, uint8_t* flag);
