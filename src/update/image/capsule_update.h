// The firmware capsule that an operating system handed to the firmware before a reset.
#pragma once

#include "platform/efi/base.h"

// Capsules that an operating system delivers are wrapped in this, unless the variable below names another GUID.
inline constexpr EFI_GUID kUpdateCapsuleGuidVariable = "8E99C26B-2C18-44CE-9F89-1D934857CEA2"_guid;
inline constexpr const CHAR16* kUpdateCapsuleGuidName = u"FwUpdCapGuid";
inline constexpr EFI_GUID kDefaultUpdateCapsule = "453C8FD4-0E94-5332-8392-AAC90F65BFB2"_guid;

// The firmware capsule delivered to this boot, without its wrapping: false when there is none.
bool FindUpdateCapsuleHob(const void** base, uint64_t* size);

// In a flash-update boot, checks and flashes the capsule without a question, and resets; returns only when there was
// none or it failed, having said so. In any other boot it returns at once.
void RunCapsuleUpdateOnBoot();
