// Board services beside the boot hooks, for the screens and the board information.
#pragma once

#include "platform/efi/base.h"

// Opens the fixed-range MTRRs of the BIOS area below 1 MiB to reads and writes of DRAM, or puts them back.
void SetFixedMtrrWritable(bool writable);

// The processor generation (the low four bits of the board's kind register) and its flag; both are 0 without the
// board's register driver, whose absence the result tells. Either may be null.
EFI_STATUS ReadPlatformKind(uint8_t* kind, uint8_t* flag);
