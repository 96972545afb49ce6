// Optional: the board driver that knows the firmware's own version texts.
#pragma once

#include "platform/efi/base.h"

struct PlatformVersionProtocol {
  static constexpr EFI_GUID kGuid = "17843A87-5EC9-4AD4-BE5E-E9EEEA706525"_guid;
  // Version and year in the form "2.17.1246.2018": one character, two and four, each field filled with blanks.
  static constexpr UINTN kSetupVersionId = 18;
  // The firmware that runs, as its image names itself: "KOVA-VB1", "1.00", ".B1", "2026/12/29".
  static constexpr UINTN kModelId = 32;
  static constexpr UINTN kVersionId = 33;
  static constexpr UINTN kBuildId = 34;
  static constexpr UINTN kDateId = 35;

  // The text stays the driver's. Null for an id that it does not know.
  const CHAR16*(EFIAPI* GetVersionText)(UINTN id);
};
