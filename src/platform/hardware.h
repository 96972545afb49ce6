// The only way to ports, model-specific registers, CPUID, the time-stamp counter and fixed physical addresses.
#pragma once

#include "platform/efi/base.h"

struct CpuidResult {
  uint32_t eax, ebx, ecx, edx;
};

// A board whose hardware is elsewhere, or emulated, installs this before the setup driver starts.
// A member returns true when it has served the access; false, or a null member, leaves it to the real instruction.
struct HardwareOverrideProtocol {
  static constexpr EFI_GUID kGuid = "6F0B6C1D-52A4-4E0B-9C57-3D8E21A7B4F9"_guid;

  BOOLEAN(EFIAPI* ReadPort)(uint16_t port, uint8_t* value);
  BOOLEAN(EFIAPI* WritePort)(uint16_t port, uint8_t value);
  BOOLEAN(EFIAPI* ReadMsr)(uint32_t index, uint64_t* value);
  BOOLEAN(EFIAPI* WriteMsr)(uint32_t index, uint64_t value);
  BOOLEAN(EFIAPI* Cpuid)(uint32_t leaf, uint32_t subleaf, CpuidResult* result);
  BOOLEAN(EFIAPI* ReadTsc)(uint64_t* ticks);
  // `size` is 1, 2 or 4.
  BOOLEAN(EFIAPI* ReadPhysical)(EFI_PHYSICAL_ADDRESS address, UINTN size, uint32_t* value);
  BOOLEAN(EFIAPI* WritePhysical)(EFI_PHYSICAL_ADDRESS address, UINTN size, uint32_t value);
};

// The board shows what is written here on its POST code display.
inline constexpr uint16_t kPostCodePort = 0x80;

uint8_t ReadPort(uint16_t port);
void WritePort(uint16_t port, uint8_t value);

uint64_t ReadMsr(uint32_t index);
void WriteMsr(uint32_t index, uint64_t value);

CpuidResult Cpuid(uint32_t leaf, uint32_t subleaf = 0);
uint64_t ReadTsc();

// One access of the width of T, which is uint8_t, uint16_t or uint32_t.
template <class T>
T ReadPhysical(EFI_PHYSICAL_ADDRESS address);
template <class T>
void WritePhysical(EFI_PHYSICAL_ADDRESS address, T value);
