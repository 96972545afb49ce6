// What a board's maker chooses at build time.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "platform/efi/base.h"

// The firmware that this build is, as setup and the user profiles show it when the board does not say.
inline constexpr CHAR16 kBoardModel[] = u"NIMBO T610M-W";
inline constexpr CHAR16 kBuildVersionMajor[] = u"02";
inline constexpr CHAR16 kBuildVersionMinor[] = u"19";
inline constexpr CHAR16 kBuildDate[] = u"06/08/2018";

// In the header of the ACPI table that the driver installs.
inline constexpr std::string_view kAcpiOemId = "QUIVAN";
inline constexpr std::string_view kAcpiOemTableId = "O X A ";

// Scrambles the stored setup passwords. Changing it makes those that are already stored unusable.
inline constexpr uint16_t kPasswordMultiplier = 0x6D2B;

// The SHA-256 digests of the two certificates that secure boot reports as the board maker's own, when a key store
// holds either.
inline constexpr uint8_t kBoardCertificateDigests[2][32] = {
    {0xe9, 0x38, 0xdf, 0xa5, 0x32, 0xa4, 0x80, 0x9d, 0xeb, 0x32, 0x2a, 0xc6, 0x6c, 0x6c, 0xb3, 0x47,
     0x87, 0xa8, 0x6e, 0x90, 0x7f, 0xd4, 0xd1, 0xa3, 0x9a, 0xf1, 0x85, 0x90, 0x06, 0x11, 0xac, 0xda},
    {0xf1, 0x20, 0xaf, 0x49, 0xe1, 0x7b, 0xd4, 0xdf, 0x84, 0x2f, 0xb9, 0x46, 0xf5, 0xbc, 0xf5, 0x9f,
     0x6e, 0x44, 0xfd, 0x61, 0x42, 0x80, 0xb8, 0x5b, 0xa8, 0xdd, 0x73, 0x8d, 0xc9, 0x13, 0xca, 0x5b},
};

// The update server's index host, for boards whose front end asks for it by its own name. The default leads nowhere.
inline constexpr std::string_view kUpdateIndexHost = "idx.kova.invalid";

// The internet update's two servers: boards in the factory ask the upload host, all others the download host. The
// resolver is asked when DHCP gives the address, and when the user's own or the PPPoE server's DNS does not answer.
// The defaults are names of the test domain and the host side of an emulator's own network, which lead nowhere else.
inline constexpr char kUpdateDownloadHost[] = "update.kova.test";
inline constexpr char kUpdateUploadHost[] = "upload.kova.test";
inline constexpr uint8_t kUpdatePublicResolver[4] = {10, 0, 2, 2};

// The kinds of GUID-defined section that the update utility opens while it looks for the checker inside a new firmware
// image. A section of any other kind is stepped over, so that an image never picks a protocol for us to call.
// LZMA is decoded inside the driver; the others go to the firmware's extraction protocol of that GUID.
inline constexpr EFI_GUID kLzmaSectionGuid = "EE4E5898-3914-4259-9D6E-DC7BD79403CF"_guid;
inline constexpr EFI_GUID kSectionExtractors[] = {
    kLzmaSectionGuid,
    "A31280AD-481E-41B6-95E8-127F4C984779"_guid,  // the standard compression
    "FC1BCDB0-7D31-49AA-936A-A4600D9DD083"_guid,  // CRC-32 checked
};

// Locks the keyboard once a new firmware is written, so that nothing typed meanwhile reaches setup. Typing it unlocks.
inline constexpr char16_t kConsoleLockPassword[] = u"KovaLock#26";
static_assert(std::size(kConsoleLockPassword) == 11 + 1);
