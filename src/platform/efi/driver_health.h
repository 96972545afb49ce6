// How drivers report the health of their controllers, and repair them.
#pragma once

#include "platform/efi/hii.h"

enum EFI_DRIVER_HEALTH_STATUS : uint32_t {
  EfiDriverHealthStatusHealthy,
  EfiDriverHealthStatusRepairRequired,
  EfiDriverHealthStatusConfigurationRequired,
  EfiDriverHealthStatusFailed,
  EfiDriverHealthStatusReconnectRequired,
  EfiDriverHealthStatusRebootRequired,
};

// A list of these ends at the first null handle.
struct EFI_DRIVER_HEALTH_HII_MESSAGE {
  EFI_HII_HANDLE HiiHandle;
  EFI_STRING_ID StringId;
  uint64_t MessageCode;
};

struct EFI_DRIVER_HEALTH_PROTOCOL {
  static constexpr EFI_GUID kGuid = "2A534210-9280-41D8-AE79-CADA01A2B127"_guid;
  using Self = EFI_DRIVER_HEALTH_PROTOCOL;
  using ProgressNotify = StatusFunction<EFI_STATUS(EFIAPI*)(UINTN value, UINTN limit)>;

  EFI_NODISCARD EFI_STATUS(EFIAPI* GetHealthStatus)(Self* self, EFI_HANDLE controller, EFI_HANDLE child,
                                                    EFI_DRIVER_HEALTH_STATUS* status,
                                                    EFI_DRIVER_HEALTH_HII_MESSAGE** messages, EFI_HII_HANDLE* form);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Repair)(Self* self, EFI_HANDLE controller, EFI_HANDLE child, ProgressNotify notify);
};
