// Writes a volume into the board's flash part through its command interface (the common Intel command set that QEMU's
// flash speaks, one byte wide): block by block, erased, programmed and read back. Blocks that already hold the new
// bytes are left alone, and nothing outside the volume is touched, so the variable store after it keeps the settings.
#pragma once

#include "platform/bytes.h"
#include "platform/efi/base.h"

namespace vboard {

inline constexpr size_t kFlashBlockSize = 4096;

// Told the number of blocks still to do, after each block.
using FlashProgress = void (*)(void* context, uint32_t blocksLeft);

// False as soon as a block fails to erase, to program or to read back as written; the blocks before it are new.
bool WriteFlashVolume(EFI_PHYSICAL_ADDRESS address, ByteView volume, FlashProgress progress, void* context);

}  // namespace vboard
