// Board services beside the boot hooks.
#pragma once

#include "platform/efi/base.h"

// Opens the fixed-range MTRRs of the BIOS area below 1 MiB to reads and writes of DRAM, or puts them back.
void SetFixedMtrrWritable(bool writable);
