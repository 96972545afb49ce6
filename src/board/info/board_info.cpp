// The one record through which the screens reach the board, and what runs when setup starts.
#include "board/info/board_info.h"

#include "board/fan/fan_curves.h"
#include "lib/status_codes.h"
#include "platform/partners/memory_profiles.h"
#include "platform/partners/vendor_setup.h"
#include "platform/protocol.h"

namespace {

uint8_t NoAnswer() { return 0; }
uint8_t IgnoreSetting(uint8_t) { return 0; }

}  // namespace

constinit BoardInfoProviders BoardInfoProviderTable = {
    .HwMonitorCpuCount = 5,
    .HwMonitorMemoryCount = 3,
    .HwMonitorVoltageCount = 3,
    .GetHwMonitorValue = GetHwMonitorValue,
    .FanCurveCount = 2,
    .DimmSlotCount = 2,
    .GetDimmInfoText = GetDimmInfoText,
    .GetSimpleModeInfoText = GetSimpleModeInfoText,
    .SimpleModeFanCount = 2,
    .GetOcMode = GetOcMode,
    .SetOcMode = SetOcMode,
    .StoragePortCount = 5,
    .GetStoragePortRecord = GetStoragePortRecord,
    .reservedCount = 0,
    .reservedQuery = NoAnswer,
    .reservedSetter = IgnoreSetting,
    .IsDramTimingItem = IsDramTimingItem,
    .FormatDramTimingText = FormatDramTimingText,
};

void InitBoardInfo() {
  if (!gVendorSetup) gVendorSetup = LocateProtocol<VendorSetupProtocol>();
  if (!gVendorSetup) return;
  gMemoryProfiles = LocateProtocol<MemoryProfileProtocol>();
  InitFanCurveTables();
  LogIfFailed(CollectStoragePortInfo(), u"CollectStoragePortInfo");
}
