// The platform's hashing service.
#pragma once

#include "platform/efi/base.h"

inline constexpr EFI_GUID kHashAlgorithmSha256 = "51AA59DE-FDF2-4EA3-BC63-875FB7842EE9"_guid;
inline constexpr size_t kSha256Size = 32;

struct PlatformHashProtocol {
  static constexpr EFI_GUID kGuid = "5F87BA17-957D-433D-9E15-C0E7C8798899"_guid;

  // The digest of the pieces one after another.
  EFI_NODISCARD EFI_STATUS(EFIAPI* Hash)(PlatformHashProtocol* self, const EFI_GUID* algorithm, UINTN count,
                                         const uint8_t* const* pieces, const UINTN* lengths, uint8_t* digest);
};
