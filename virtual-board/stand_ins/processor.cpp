// The processor that the virtual board imitates, behind the hardware layer: an Excavator part in the AM4 socket, with
// its PCI configuration window at 0xF8000000 and the older memory controller in it. QEMU's CPUID says neither, and
// its own window lies elsewhere, so the window passes the machine's real functions through, for reading only, and
// adds the memory controller's registers.
#include <algorithm>
#include <span>

#include "board/memory/memory_controller.h"
#include "platform/efi/pci.h"
#include "platform/hardware.h"
#include "platform/protocol.h"
#include "virtual-board/hardware/emulated_hardware.h"
#include "virtual-board/stand_ins.h"

namespace vboard {
namespace {

constexpr uint32_t kSignatureLeaf = 0x80000001;
constexpr CpuidResult kSignature{.eax = 0x00660F01, .ebx = 2u << 28, .ecx = 0x2FABBFFF, .edx = 0x2FD3FBFF};

constexpr EFI_PHYSICAL_ADDRESS kWindowSize = 64 << 20;

struct ConfigAddress {
  uint8_t bus, device, function;
  uint16_t offset;

  static ConfigAddress Of(EFI_PHYSICAL_ADDRESS address) {
    const auto at = static_cast<uint32_t>(address - memory::kConfigWindow);
    return {static_cast<uint8_t>(at >> 20), static_cast<uint8_t>(at >> 15 & 0x1F), static_cast<uint8_t>(at >> 12 & 7),
            static_cast<uint16_t>(at & 0xFFF)};
  }
};

// Device 0x18 is the processor's own; QEMU has nothing there.
constexpr uint8_t kProcessorDevice = 0x18;

struct Register {
  uint32_t offset;  // from the window
  uint32_t value;
};

// One module, in the first DCT's channel: DDR4-2400 at 16-18-18-38.
constexpr Register kFirstDct[] = {
    {0xC2040, 0x00000001},  // a chip select is enabled
    {0xC2094, 0x00000000},  // one clock of command rate
    {0xC2200, 16 | 18 << 8 | 18 << 16 | 38 << 24},
    {0xC2204, 56 | 4 << 8 | 6 << 12 | 28 << 16 | 8 << 24},
    {0xC2208, 312 << 20 | 9360},
    {0xC220C, 12 | 4 << 8 | 6 << 12 | 421 << 20},
    {0xC2214, 4 << 0 | 6 << 8 | 8 << 16},
    {0xC2218, 1 << 30 | 6 << 24 | 6 << 16 | 5 << 8 | 5},
    {0xC221C, 7 << 28 | 7 << 24 | 9 << 16 | 9 << 8},
    {0xC2220, 20 << 8 | 4},
    {0xC2224, 70 << 24 | 5 << 8 | 12},
    {0xC2228, 0x58},
    {0xC222C, 16 | 120 << 24},
    {0xC22A0, 421},
};

// The extra-data port's answers: drive strengths and terminations as codes.
constexpr Register kFirstDctExtra[] = {
    {0x3041, 7}, {0x209041, 3}, {0x4041, 7}, {0x102041, 7}, {0x10041, 49}, {0x18041, 48}, {0x1B04D, 5},
};

struct ProcessorState {
  uint32_t dctSelect;
  uint32_t extraOffset;
  uint32_t smnIndex;
};
constinit ProcessorState gState{};

uint32_t Find(std::span<const Register> registers, uint32_t offset) {
  const auto found = std::ranges::find(registers, offset, &Register::offset);
  return found == registers.end() ? 0 : found->value;
}

uint32_t ReadEmulated(uint32_t offset) {
  using namespace memory;
  const bool firstDct = (gState.dctSelect & kDctSelectBits) == 0;
  switch (memory::kConfigWindow + offset) {
    case kDctSelect: return gState.dctSelect;
    case kDctExtraOffset: return gState.extraOffset | kDctExtraDone;
    case kDctExtraData: return firstDct ? Find(kFirstDctExtra, gState.extraOffset) : 0;
    case kSmnIndex: return gState.smnIndex;
    case kSmnData: return 0;
    default: return firstDct ? Find(kFirstDct, offset) : 0;
  }
}

bool IsEmulated(EFI_PHYSICAL_ADDRESS address) {
  const ConfigAddress at = ConfigAddress::Of(address);
  return (at.bus == 0 && at.device == kProcessorDevice) || address == memory::kSmnIndex || address == memory::kSmnData;
}

uint32_t ReadPassedThrough(EFI_PHYSICAL_ADDRESS address, UINTN size) {
  const ConfigAddress at = ConfigAddress::Of(address);
  uint32_t value = UINT32_MAX;
  auto* root = LocateProtocol<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>();
  if (!root || at.offset + size > 0x100) return value;
  const auto width = size == 1 ? EfiPciIoWidthUint8 : size == 2 ? EfiPciIoWidthUint16 : EfiPciIoWidthUint32;
  IgnoreStatus(
      root->Pci.Read(root, width, EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL::Address(at.bus, at.device, at.function, at.offset),
                     1, &value),
      "a failed read leaves the value that was set before it");
  return value;
}

bool InWindow(EFI_PHYSICAL_ADDRESS address) {
  return address >= memory::kConfigWindow && address - memory::kConfigWindow < kWindowSize;
}

EFIAPI BOOLEAN ServeCpuid(uint32_t leaf, uint32_t, CpuidResult* result) {
  if (leaf != kSignatureLeaf) return false;
  *result = kSignature;
  return true;
}

EFIAPI BOOLEAN ReadWindow(EFI_PHYSICAL_ADDRESS address, UINTN size, uint32_t* value) {
  if (!InWindow(address)) return false;
  const uint32_t mask = size >= 4 ? UINT32_MAX : (1u << 8 * size) - 1;
  if (IsEmulated(address)) {
    const auto offset = static_cast<uint32_t>(address - memory::kConfigWindow);
    *value = ReadEmulated(offset & ~3u) >> 8 * (offset & 3) & mask;
  } else {
    *value = ReadPassedThrough(address, size) & mask;
  }
  return true;
}

// Only the emulated registers take writes; the machine's own functions stay as the firmware set them.
EFIAPI BOOLEAN WriteWindow(EFI_PHYSICAL_ADDRESS address, UINTN size, uint32_t value) {
  if (!InWindow(address)) return false;
  if (size != 4) return true;
  switch (address) {
    case memory::kDctSelect: gState.dctSelect = value; break;
    case memory::kDctExtraOffset: gState.extraOffset = value & ~memory::kDctExtraDone; break;
    case memory::kSmnIndex: gState.smnIndex = value; break;
    default: break;
  }
  return true;
}

constexpr HardwareOverrideProtocol kProcessor{
    .ReadPort = nullptr,
    .WritePort = nullptr,
    .ReadMsr = nullptr,
    .WriteMsr = nullptr,
    .Cpuid = ServeCpuid,
    .ReadTsc = nullptr,
    .ReadPhysical = ReadWindow,
    .WritePhysical = WriteWindow,
};

}  // namespace

[[nodiscard]] EFI_STATUS InstallProcessor() { return AddEmulatedHardware(kProcessor); }

}  // namespace vboard
