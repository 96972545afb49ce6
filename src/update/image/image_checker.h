// The interface of the checker driver that every firmware image carries. The program does not know how a board's
// flash is laid out or written; the image's checker does, and says what the image is.
#pragma once

#include "platform/efi/base.h"

// Called by the checker while it writes the flash, after it moved the progress counter.
using ImageCheckerProgress = void(EFIAPI*)();

// Packed: the pointers lie where the checker's own build puts them.
#pragma pack(push, 1)
struct ImageCheckerInfo {
  uint8_t reserved0[25];
  const char* versionText;  // "1.20"
  const char* buildText;    // ".B3"
  uint8_t reserved1[8];
  const char* dateText;
  uint8_t reserved2[4];
  uint32_t* controlWord;      // set to kCheckerControlWord before each call
  uint32_t* progressCounter;  // counts down towards 0 while the flash is written
  const char* modelText;      // of the validated image, or of the running firmware before any
  const char* errorText;      // after a failed flash
};
#pragma pack(pop)
static_assert(offsetof(ImageCheckerInfo, versionText) == 25 && offsetof(ImageCheckerInfo, buildText) == 33);
static_assert(offsetof(ImageCheckerInfo, dateText) == 49 && offsetof(ImageCheckerInfo, controlWord) == 61);
static_assert(offsetof(ImageCheckerInfo, progressCounter) == 69 && offsetof(ImageCheckerInfo, modelText) == 77);
static_assert(offsetof(ImageCheckerInfo, errorText) == 85);

inline constexpr uint32_t kCheckerControlWord = 0x40101;
inline constexpr uint64_t kCheckerArgument = 16;

// Both members give 0 when the image was acceptable, or written.
struct ImageCheckerProtocol {
  static constexpr EFI_GUID kGuid = "87D4C966-0B3D-486B-8D53-E5D1C9D82E40"_guid;

  uint64_t reserved;
  ImageCheckerInfo* info;
  uint32_t(EFIAPI* Flash)(const void* image, ImageCheckerProgress progress, uint64_t argument);
  uint32_t(EFIAPI* Validate)(const void* image, ImageCheckerProgress progress, uint64_t argument);
};
static_assert(offsetof(ImageCheckerProtocol, Flash) == 16 && offsetof(ImageCheckerProtocol, Validate) == 24);

// The firmware file whose PE32 section is the checker driver.
inline constexpr EFI_GUID kImageCheckerFile = "97AF1D95-203C-42DE-8D6B-D13EB7E5A55A"_guid;

// The header in front of a firmware image in a ".CAP" file: the GUID, then at byte 24 the size of the whole capsule
// and at byte 28 the offset of the image.
inline constexpr EFI_GUID kFirmwareCapsule = "4A3CA68B-7723-48FB-803D-578CC1FEC44D"_guid;
inline constexpr size_t kCapsuleSizeAt = 24;
inline constexpr size_t kCapsuleImageOffsetAt = 28;
