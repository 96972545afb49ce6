// The board's pointer driver. It merges the machine's pointing devices into one position and one state; the graphical
// setup runs only where it is present.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/efi/base.h"

// What the pointer is doing. Any other value means that no button is held.
enum class PointerState : int32_t {
  None = 0,
  RightButton = 1,
  AuxButton = 4,
  LeftButton = 6,
  WheelUp = 7,
  WheelDown = 10,
};

enum class PointerMode : uint32_t { Off = 0, On = 2 };

// How the driver learns of device reports.
enum class PointerPolling : uint32_t { ByCaller = 3 };

struct PointerProtocol {
  static constexpr EFI_GUID kGuid = "C7A7030C-C3D8-45EE-BED9-5D9E76762953"_guid;

  void* Reserved0;
  // Takes in the next device report. Callers see changes only, so a press and its release, or two wheel steps, must
  // each be reported by a poll of their own, with PointerState::None between wheel steps.
  EFI_NODISCARD EFI_STATUS(EFIAPI* Poll)(PointerProtocol* self);
  // Positions lie in [left, right) x [top, bottom).
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetRange)(PointerProtocol* self, int32_t left, int32_t top, int32_t right,
                                             int32_t bottom);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Resume)(PointerProtocol* self);
  EFI_NODISCARD EFI_STATUS(EFIAPI* Suspend)(PointerProtocol* self);
  void* Reserved5;
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetPosition)(PointerProtocol* self, int32_t* x, int32_t* y, int32_t* z);
  void* Reserved7;
  // Also starts a driver that was stopped.
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetPolling)(PointerProtocol* self, PointerPolling polling);
  EFI_NODISCARD EFI_STATUS(EFIAPI* GetState)(PointerProtocol* self, PointerState* state);
  void* Reserved10[2];
  // Lets go of the devices, before an operating system is started. SetPolling takes them again; Resume need not follow.
  EFI_NODISCARD EFI_STATUS(EFIAPI* Stop)(PointerProtocol* self);
  void* Reserved13[3];
  EFI_NODISCARD EFI_STATUS(EFIAPI* SetMode)(PointerProtocol* self, PointerMode mode);
  void* Reserved17[3];
  // The driver's share of time in every pass of the main loop.
  EFI_NODISCARD EFI_STATUS(EFIAPI* Service)(PointerProtocol* self);
};
static_assert(offsetof(PointerProtocol, GetPosition) == 6 * sizeof(void*));
static_assert(offsetof(PointerProtocol, Stop) == 12 * sizeof(void*));
static_assert(offsetof(PointerProtocol, SetMode) == 16 * sizeof(void*));
static_assert(offsetof(PointerProtocol, Service) == 20 * sizeof(void*));
