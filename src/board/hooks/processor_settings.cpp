// Which family-17h model range is fitted, and the processor maker's settings that go with it. Each setup entry reads
// them again, for a save in between may have changed them.
#include "board/hooks/processor_settings.h"

#include "board/hooks/board_hooks.h"
#include "platform/global.h"
#include "platform/hardware.h"

namespace {

constexpr EFI_GUID kProcessorSettingsGuid = "3A997502-647A-4C82-998E-52EF9486A247"_guid;
constexpr CHAR16 kProcessorSettingsName[] = u"ProcessorSetup";

// CPUID 0x80000001: extended family and model, and family. The low model digit and the stepping do not count.
constexpr uint32_t kSignatureLeaf = 0x80000001;
constexpr uint32_t kModelRangeMask = 0x0FFF0F00;
constexpr uint32_t kModel00Range = 0x00800F00;
constexpr uint32_t kModel10Range = 0x00810F00;

constinit Global<ModelRangeSettings> gModel00;
constinit Global<ModelRangeSettings> gModel10;

void CheckModelRange(ModelRangeSettings& kept, uint32_t range) {
  kept.fitted = (Cpuid(kSignatureLeaf).eax & kModelRangeMask) == range;
  kept.settings = kept.fitted ? ReadVariableAlloc(kProcessorSettingsName, kProcessorSettingsGuid) : VariableData{};
}

}  // namespace

void CheckAm4VariableModel00() { CheckModelRange(*gModel00, kModel00Range); }
void CheckAm4VariableModel10() { CheckModelRange(*gModel10, kModel10Range); }

const ModelRangeSettings& Model00Settings() { return *gModel00; }
const ModelRangeSettings& Model10Settings() { return *gModel10; }
