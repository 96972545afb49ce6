// Board drivers that want a word at POST key polls, at setup entry and around each boot.
#pragma once

#include "platform/efi/base.h"

// Told of every POST key poll.
struct PostKeyPollPartner {
  static constexpr EFI_GUID kGuid = "C7D5F90C-142D-4378-9CEA-50999C883913"_guid;

  void* reserved;
  void(EFIAPI* KeysPolled)(PostKeyPollPartner* self, BOOLEAN inSetup);
};

// Filled by the partner; the caller zeroes it first.
struct VendorBootManagerRecord {
  uint8_t mode;  // kVendorBootManagerInUse or not
  uint8_t reserved;
  CHAR16 directory[100];  // terminated
};
static_assert(sizeof(VendorBootManagerRecord) == 202);
inline constexpr uint8_t kVendorBootManagerInUse = 1;

struct VendorBootManagerPartner {
  static constexpr EFI_GUID kGuid = "473A2909-ED0E-4A61-8792-DC3383C8C01A"_guid;

  void* reserved;
  void(EFIAPI* SetupEntered)();
  BOOLEAN(EFIAPI* WantsVendorBootManager)();
  void(EFIAPI* GetVendorBootManager)(VendorBootManagerRecord* record);
};

// Around the start of an EFI boot image.
struct BootPartner {
  static constexpr EFI_GUID kGuid = "A33319B5-8EE1-45E0-8C9F-809F5B0902CC"_guid;

  void(EFIAPI* ImageStarting)();
  void(EFIAPI* ImageReturned)();
};
