// The first member of a downloaded zip archive, inflated and checked against its CRC-32.
#pragma once

#include "platform/bytes.h"
#include "platform/efi/base.h"
#include "platform/pool.h"

inline constexpr size_t kZipNameLimit = 128;

struct ZipMember {
  PoolPtr<uint8_t[]> data;
  size_t size = 0;
  CHAR16 name[kZipNameLimit + 1]{};
};

// EFI_CRC_ERROR when the data do not inflate to the size and CRC of the header; EFI_VOLUME_CORRUPTED for a header
// that is not a zip member's or does not fit the file; EFI_OUT_OF_RESOURCES. `imageLimit` caps the inflated size.
[[nodiscard]] EFI_STATUS UnzipRom(ByteView archive, size_t imageLimit, ZipMember& member);

// Whether a member's name may become a file on the user's drives: a plain name ending in ".CAP".
bool IsPlainCapsuleName(const CHAR16* name);
