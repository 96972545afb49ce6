#include "virtual-board/hardware/emulated_hardware.h"

#include <algorithm>
#include <array>
#include <span>

#include "platform/protocol.h"

namespace vboard {
namespace {

// A handful: the chipset, the processor and the fan controller.
std::array<const HardwareOverrideProtocol*, 8> gPieces;
size_t gPieceCount;

std::span<const HardwareOverrideProtocol* const> Pieces() { return {gPieces.data(), gPieceCount}; }

// The first piece that serves an access takes it.
template <auto kMember, class... Arguments>
EFIAPI BOOLEAN Dispatch(Arguments... arguments) {
  for (const HardwareOverrideProtocol* piece : Pieces())
    if (piece->*kMember && (piece->*kMember)(arguments...)) return true;
  return false;
}

using Self = HardwareOverrideProtocol;

constinit HardwareOverrideProtocol gOverride{
    .ReadPort = Dispatch<&Self::ReadPort, uint16_t, uint8_t*>,
    .WritePort = Dispatch<&Self::WritePort, uint16_t, uint8_t>,
    .ReadMsr = Dispatch<&Self::ReadMsr, uint32_t, uint64_t*>,
    .WriteMsr = Dispatch<&Self::WriteMsr, uint32_t, uint64_t>,
    .Cpuid = Dispatch<&Self::Cpuid, uint32_t, uint32_t, CpuidResult*>,
    .ReadTsc = Dispatch<&Self::ReadTsc, uint64_t*>,
    .ReadPhysical = Dispatch<&Self::ReadPhysical, EFI_PHYSICAL_ADDRESS, UINTN, uint32_t*>,
    .WritePhysical = Dispatch<&Self::WritePhysical, EFI_PHYSICAL_ADDRESS, UINTN, uint32_t>,
};

}  // namespace

[[nodiscard]] EFI_STATUS AddEmulatedHardware(const HardwareOverrideProtocol& piece) {
  if (std::ranges::find(Pieces(), &piece) == Pieces().end()) {
    if (gPieceCount == gPieces.size()) return EFI_OUT_OF_RESOURCES;
    gPieces[gPieceCount++] = &piece;
  }
  // Host tests start the stand-ins again on each new firmware.
  if (LocateProtocol<HardwareOverrideProtocol>() == &gOverride) return EFI_SUCCESS;
  return InstallProtocol(&gOverride);
}

}  // namespace vboard
