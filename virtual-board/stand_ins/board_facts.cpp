// What the board's processor, memory and chipset drivers would report. The processor's name and the memory's size
// are the machine's own; clocks, modules and the chipset are those of the board that the virtual one imitates.
#include <algorithm>

#include "platform/hardware.h"
#include "platform/partners/board_registers.h"
#include "platform/partners/chipset_info.h"
#include "platform/partners/memory_modules.h"
#include "platform/partners/memory_profiles.h"
#include "platform/partners/processor_info.h"
#include "platform/partners/processor_name.h"
#include "platform/protocol.h"
#include "virtual-board/machine_facts.h"
#include "virtual-board/stand_ins.h"
#include "virtual-board/switches.h"

namespace vboard {
namespace {

constexpr uint32_t kMemoryMhz = 1200;  // DDR4-2400

constinit ProcessorInfoRecord gProcessorInfo{
    .processorMhz = 3600,
    .graphicsTenthsOfMhz = 9000,
    .coreRatioThousandths = 36000,
    .memoryMhz = kMemoryMhz,
    .memoryMegabytes = 0,
};

struct BrandName {
  BrandLeaves leaves;
  ProcessorInformation information;
};
constinit BrandName gBrand{};

EFIAPI EFI_STATUS GetInformation(ProcessorNameProtocol*, UINTN processor, const ProcessorInformation** information) {
  if (processor != 0 || !information) return EFI_INVALID_PARAMETER;
  *information = &gBrand.information;
  return EFI_SUCCESS;
}

constinit ProcessorNameProtocol gProcessorName{GetInformation};

// One module, in the first slot, holding all of the memory.
constexpr char16_t kModuleDescription[] = u"KOVA DDR4-2400 CL16";

EFIAPI EFI_STATUS DescribeModule(uint8_t slot, MemoryModuleRecord* module) {
  if (!module) return EFI_INVALID_PARAMETER;
  if (slot != 0) return EFI_NOT_FOUND;
  *module = {};
  std::copy(std::begin(kModuleDescription), std::end(kModuleDescription), module->description);
  module->megabytes = gProcessorInfo.memoryMegabytes;
  module->megahertz = 2 * kMemoryMhz;
  return EFI_SUCCESS;
}

constinit MemoryModuleProtocol gModules{DescribeModule};

// The module carries both profiles; the board applies none until asked.
constinit uint8_t gSelectedProfile = MemoryProfileProtocol::kNoneSelected;

EFIAPI MemoryProfileKind GetProfileKind() { return MemoryProfileKind::Both; }

EFIAPI EFI_STATUS GetSelectedProfile(uint8_t* option) {
  if (!option) return EFI_INVALID_PARAMETER;
  *option = gSelectedProfile;
  return EFI_SUCCESS;
}

constexpr char16_t kProfileDescriptions[][MemoryProfileProtocol::kDescriptionLength] = {u"DDR4-3200 16-18-18-38 1.35V",
                                                                                        u"DDR4-3000 15-17-17-35 1.35V"};

constexpr char16_t kNoProfile[MemoryProfileProtocol::kDescriptionLength] = u"Disabled";

[[nodiscard]] EFI_STATUS EFIAPI SelectProfile(uint8_t option);

constinit MemoryProfileProtocol gProfiles{GetProfileKind, SelectProfile, GetSelectedProfile, {}};

// The position after the profiles turns them off again.
[[nodiscard]] EFI_STATUS EFIAPI SelectProfile(uint8_t option) {
  constexpr uint8_t kOff = std::size(kProfileDescriptions);
  if (option > kOff) return EFI_INVALID_PARAMETER;
  gSelectedProfile = option == kOff ? MemoryProfileProtocol::kNoneSelected : option;
  std::ranges::copy(option == kOff ? kNoProfile : kProfileDescriptions[option], gProfiles.description);
  return EFI_SUCCESS;
}

// The chipset hangs on the processor's bridge 2.4, the fourth that the board wires.
constexpr ChipsetInfoRecord kChipset{.bridgeIndex = 3, .reserved = {}, .pciId = 0x43B01022};
constinit ChipsetInfoProtocol gChipsetInfo{{}, &kChipset};

// The board controller: by default an Excavator processor with the older memory controller (the switch names
// another), and no temperature offset.
constexpr uint8_t kDefaultPlatformKind = 1;

EFIAPI EFI_STATUS ReadBoardRegister(BoardRegisterProtocol*, uint16_t number, uint8_t* value) {
  if (!value) return EFI_INVALID_PARAMETER;
  switch (number) {
    case BoardRegisterProtocol::kPlatformRegister:
      *value = static_cast<uint8_t>(SwitchNumber("platform-kind").value_or(kDefaultPlatformKind));
      return EFI_SUCCESS;
    case BoardRegisterProtocol::kTemperatureOffsetRegister: *value = 0; return EFI_SUCCESS;
    default: return EFI_UNSUPPORTED;
  }
}

EFIAPI EFI_STATUS ReadBoardStatus(BoardRegisterProtocol*, uint64_t* value) {
  if (!value) return EFI_INVALID_PARAMETER;
  *value = 0;
  return EFI_SUCCESS;
}

constinit BoardRegisterProtocol gBoardRegisters{nullptr, ReadBoardRegister, nullptr, nullptr, ReadBoardStatus};

struct Fact {
  const char* name;  // "no-NAME" leaves it out
  EFI_NODISCARD EFI_STATUS (*install)();
};

template <auto* kInterface>
[[nodiscard]] EFI_STATUS Install() {
  return InstallProtocol(kInterface);
}

constexpr Fact kFacts[] = {
    {"processor-info", Install<&gProcessorInfo>}, {"processor-name", Install<&gProcessorName>},
    {"memory-modules", Install<&gModules>},       {"memory-profiles", Install<&gProfiles>},
    {"chipset-info", Install<&gChipsetInfo>},     {"board-registers", Install<&gBoardRegisters>},
};

}  // namespace

[[nodiscard]] EFI_STATUS InstallBoardFacts() {
  gBrand.leaves = ReadBrandLeaves();
  gBrand.information.name = gBrand.leaves.Name();
  gProcessorInfo.memoryMegabytes = MemoryMegabytes();
  for (const Fact& fact : kFacts) {
    if (IsLeftOut(fact.name)) continue;
    if (const EFI_STATUS status = fact.install(); EFI_ERROR(status)) return status;
  }
  return EFI_SUCCESS;
}

}  // namespace vboard
