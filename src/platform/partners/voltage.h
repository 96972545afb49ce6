// One voltage regulator of the board. Each rail has a protocol of its own, all of this shape.
#pragma once

#include "platform/efi/base.h"

struct VoltageProtocol {
  EFI_NODISCARD EFI_STATUS(EFIAPI* Read)(uint64_t* millivolts);
};
static_assert(sizeof(VoltageProtocol) == sizeof(void*));

// The memory's rail is also the one that the hardware monitor shows.
inline constexpr EFI_GUID kMemoryVoltageGuid = "6895BF48-92A7-4AAE-BDC8-7E8B1231C4FF"_guid;
inline constexpr EFI_GUID kCoreVoltageGuid = "2AE82C66-56F0-47CC-AC88-6413DF3D2B13"_guid;
inline constexpr EFI_GUID kSocVoltageGuid = "6AFC9097-9A43-4BDC-80BF-487167967DB8"_guid;
inline constexpr EFI_GUID kChipsetVoltageGuid = "D9E31335-3EAE-43A0-927D-353E730E9C02"_guid;
inline constexpr EFI_GUID kPllVoltageGuid = "7A820971-026C-4413-8509-D128274A2B7B"_guid;
inline constexpr EFI_GUID kStandbyVoltageGuid = "100B7135-7E0D-4F78-A011-5CBD6839E92A"_guid;
inline constexpr EFI_GUID kTerminationVoltageGuid = "9655D846-8F47-4C1C-BC18-97C1837393AE"_guid;
inline constexpr EFI_GUID kReferenceVoltageGuid = "BA096440-09FB-4703-A9FB-10EF9CA40778"_guid;
inline constexpr EFI_GUID kGraphicsVoltageGuid = "B5C460EC-F065-4B46-A46C-57A579B0BDA3"_guid;

inline constexpr EFI_GUID kVoltageRails[] = {
    kMemoryVoltageGuid,  kCoreVoltageGuid,        kSocVoltageGuid,       kChipsetVoltageGuid,  kPllVoltageGuid,
    kStandbyVoltageGuid, kTerminationVoltageGuid, kReferenceVoltageGuid, kGraphicsVoltageGuid,
};
