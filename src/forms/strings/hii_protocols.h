// The platform's HII and text services.
#pragma once

#include "platform/efi/collation.h"
#include "platform/efi/hii.h"

inline constinit EFI_HII_DATABASE_PROTOCOL* gHiiDatabase = nullptr;
inline constinit EFI_HII_STRING_PROTOCOL* gHiiString = nullptr;
inline constinit EFI_HII_CONFIG_ROUTING_PROTOCOL* gHiiConfigRouting = nullptr;
inline constinit EFI_HII_FONT_PROTOCOL* gHiiFont = nullptr;
inline constinit EFI_HII_IMAGE_PROTOCOL* gHiiImage = nullptr;  // stays null on a platform without it

// Fills in the pointers above; gives the status of the first of the four required protocols that is missing.
[[nodiscard]] EFI_STATUS LocateHiiProtocols();
// Only gHiiString, and only while it is null.
[[nodiscard]] EFI_STATUS LocateHiiString();

// Unicode Collation 2, or its forerunner, which has the same functions.
[[nodiscard]] EFI_STATUS LocateUnicodeCollation(EFI_UNICODE_COLLATION2_PROTOCOL*& collation);
