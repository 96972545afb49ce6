// The variables in which the board states what "load defaults" means.
#pragma once

#include "platform/efi/base.h"

// "StdDefaults" and "MfgDefaults": each an NVAR store that holds setup variables under their own names and GUIDs.
inline constexpr EFI_GUID kDefaultStoresGuid = "4599D26F-1A11-49B8-B91F-858745CFF824"_guid;

// "DefaultBootOrder", "DefaultDriverOrder" and "DefaultLegacyDevOrder", each in the form of the order it stands for.
// An option that its default order leaves out is switched off when the defaults are loaded and saved.
inline constexpr EFI_GUID kDefaultBootOrderGuid = "45CF35F6-0D6E-4D04-856A-0370A5B16F53"_guid;
inline constexpr EFI_GUID kDefaultDriverOrderGuid = "DE788BED-B6E2-4290-BDC8-2ABB65D62178"_guid;
inline constexpr EFI_GUID kDefaultLegacyDevOrderGuid = "3C4EAD08-45AE-4315-8D15-A60EAA8CAF69"_guid;
