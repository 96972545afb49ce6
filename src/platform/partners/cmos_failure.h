// The board driver that notices lost or unusable settings (a flat battery, a failed overclock) and asks the user what
// to do about them. Both protocols are optional.
#pragma once

#include "platform/efi/base.h"

struct CmosFailureProtocol {
  static constexpr EFI_GUID kGuid = "3EBBF3E6-455B-4526-8645-AE5DF327FBCD"_guid;
  // A result of Query that means the same as setting `enterSetup`.
  static constexpr EFI_STATUS kEnterSetup = 0x88000001;

  uint8_t Reserved0;
  uint8_t SettingsLost;     // 1: there is something to ask the user
  uint8_t HardwareChanged;  // 1: likewise
  // Puts the question to the user, on a cleared screen.
  EFI_NODISCARD EFI_STATUS(EFIAPI* Query)(uint8_t* enterSetup);
  void* Reserved16[2];
  // Lets the driver look for failures.
  void(EFIAPI* Notify)();
};
static_assert(offsetof(CmosFailureProtocol, Query) == 8 && offsetof(CmosFailureProtocol, Notify) == 0x20);

struct CmosFailureCheckProtocol {
  static constexpr EFI_GUID kGuid = "E9B69347-0A01-43BE-99C1-85C0E146D4E0"_guid;

  // Succeeds when the flags of `failure` are to be acted on.
  EFI_NODISCARD EFI_STATUS(EFIAPI* Check)(CmosFailureProtocol* failure);
};
