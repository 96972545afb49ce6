// What the screens show of the board. They reach it only through BoardInfoProviderTable.
#pragma once

#include <span>

#include "platform/efi/device_path.h"
#include "platform/efi/hii.h"
#include "platform/pool.h"

struct VendorSetupProtocol;
struct MemoryProfileProtocol;

// Finds the drivers that the facts come from, and which drive sits on which connector. Setup's variables must be
// loaded by then.
void InitBoardInfo();

// Both stay null until InitBoardInfo has found them; the board's code keeps them for the rest of the boot.
inline constinit VendorSetupProtocol* gVendorSetup = nullptr;
inline constinit MemoryProfileProtocol* gMemoryProfiles = nullptr;

// The live cache buffer of one of setup's variables, found through gVendorSetup: bytes written into it are saved with
// the next save. Empty when the variable or the protocol is missing.
std::span<uint8_t> BoardVariable(const CHAR16* name, const EFI_GUID& guid);
std::span<uint8_t> SetupVariable();  // "Setup"

// The readings of GetHwMonitorValue. The indices left out read as 0.
enum HwMonitorValue : uint32_t {
  kProcessorClock = 0,
  kGraphicsClock = 1,
  kCoreRatio = 2,
  kCoreVoltage = 3,
  kCpuTemperature = 4,
  kBoardTemperature = 5,
  kMemoryClock = 7,
  kMemoryVoltage = 8,
  kMemorySize = 10,
  kRail12V = 11,
  kRail5V = 12,
  kRail3V3 = 13,
  kCpuFanSpeed = 14,
  kChassisFanSpeed = 15,
  kFirstUnwiredFan = 16,
  kLastUnwiredFan = 19,
  kNoValue = UINT32_MAX,  // reads as 0
};

// The texts of GetSimpleModeInfoText, which simple mode and the monitor panel ask for.
enum InfoIndex : uint32_t {
  kBoardName = 0,
  kProcessorName = 1,
  kProcessorClockText = 2,
  kGraphicsClockText = 3,
  kCoreRatioText = 4,
  kCoreVoltageText = 5,
  kCpuTemperatureText = 6,
  kBoardTemperatureText = 7,
  kMemoryText = 8,
  kMemoryClockText = 9,
  kMemoryVoltageText = 10,
  kUnusedVoltageText = 11,
  kMemorySizeText = 12,
  kRail3V3Text = 13,
  kRail5VText = 14,
  kRail12VText = 15,
  kCpuFanText = 16,
  kChassisFanText = 17,
  kSpareFanText = 21,
};

// Readings of the hardware monitor, by the indices of HwMonitorValue. Always succeeds; a missing driver reads as 0.
EFI_STATUS GetHwMonitorValue(uint32_t index, uint64_t* value);
// Does nothing when `text` is already set.
void GetDimmInfoText(uint8_t slot, PoolPtr<CHAR16>& text);
// Replaces `text`, or leaves it as it was without "Setup" or "ZFan". `raw` receives the reading shown.
EFI_STATUS GetSimpleModeInfoText(uint32_t index, PoolPtr<CHAR16>& text, uint64_t* raw);
// A Zen processor of the first generation's APU model.
bool IsAmdFamily17Model08();
// The millivolts of one of the board's voltage rails; 0 without its driver, or when it cannot tell.
uint64_t ReadVoltageRail(const EFI_GUID& rail);

// As the count of IsDramTimingItem: one reading, of a voltage.
inline constexpr uint8_t kVoltageItem = 255;

// Whether the setting with this prompt has live readings beside it. `count` is then one less than their number.
bool IsDramTimingItem(EFI_STRING_ID prompt, uint8_t& count);
// `which` is a reading's index, or the item's count when that is above 3.
PoolPtr<CHAR16> FormatDramTimingText(EFI_STRING_ID prompt, uint8_t which);

// The drive on each connector, found once for each setup entry.
EFI_STATUS CollectStoragePortInfo();
// Whether the disk at the end of `path` hangs on an AHCI or NVMe controller other than the chipset's own SATA.
bool IsAhciOrNvmeController(const EFI_DEVICE_PATH_PROTOCOL* path);
// The connector's text, which the caller does not free; null for a port that does not exist.
EFI_STATUS GetStoragePortRecord(uint8_t port, const CHAR16** text);

EFI_STATUS GetOcMode(uint8_t* mode, uint8_t* count);
EFI_STATUS SetOcMode(uint8_t mode);

// Counts and functions in a fixed order. The fan code rewrites FanCurveCount when it builds its tables.
struct BoardInfoProviders {
  uint64_t HwMonitorCpuCount;
  uint64_t HwMonitorMemoryCount;
  uint64_t HwMonitorVoltageCount;
  EFI_STATUS (*GetHwMonitorValue)(uint32_t index, uint64_t* value);
  uint64_t FanCurveCount;
  uint64_t DimmSlotCount;
  void (*GetDimmInfoText)(uint8_t slot, PoolPtr<CHAR16>& text);
  EFI_STATUS (*GetSimpleModeInfoText)(uint32_t index, PoolPtr<CHAR16>& text, uint64_t* raw);
  uint64_t SimpleModeFanCount;
  EFI_STATUS (*GetOcMode)(uint8_t* mode, uint8_t* count);
  EFI_STATUS (*SetOcMode)(uint8_t mode);
  uint64_t StoragePortCount;
  EFI_STATUS (*GetStoragePortRecord)(uint8_t port, const CHAR16** text);
  uint64_t reservedCount;
  uint8_t (*reservedQuery)();
  uint8_t (*reservedSetter)(uint8_t);
  bool (*IsDramTimingItem)(EFI_STRING_ID prompt, uint8_t& count);
  PoolPtr<CHAR16> (*FormatDramTimingText)(EFI_STRING_ID prompt, uint8_t which);
};

extern constinit BoardInfoProviders BoardInfoProviderTable;
