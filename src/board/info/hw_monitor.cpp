// The readings of the hardware monitor and the texts that simple mode and the monitor panel show of them.
#include <algorithm>

#include "board/fan/fan_settings.h"
#include "board/info/board_info.h"
#include "board/info/info_text.h"
#include "forms/variables/variable_index.h"
#include "lib/firmware_identity.h"
#include "lib/text.h"
#include "platform/hardware.h"
#include "platform/partners/memory_modules.h"
#include "platform/partners/processor_info.h"
#include "platform/partners/processor_name.h"
#include "platform/partners/sensors.h"
#include "platform/partners/vendor_setup.h"
#include "platform/partners/voltage.h"
#include "platform/protocol.h"

namespace {

uint64_t Signed(int64_t value) { return static_cast<uint64_t>(value); }

uint64_t ProcessorInfoValue(uint32_t ProcessorInfoRecord::*member) {
  const auto* info = LocateProtocol<ProcessorInfoRecord>();
  return info ? info->*member : 0;
}

template <class Reader>
uint64_t SensorValue(Reader reader) {
  const auto* sensors = LocateProtocol<SensorProtocol>();
  return sensors ? Signed(reader(*sensors)) : 0;
}

uint64_t Temperature(SensorCode code) {
  return SensorValue([code](const SensorProtocol& sensors) { return sensors.ReadTemperature(code) / 10; });
}
uint64_t Voltage(SensorCode code) {
  return SensorValue([code](const SensorProtocol& sensors) { return sensors.ReadVoltage(code); });
}
uint64_t FanSpeed(SensorCode code) {
  return SensorValue([code](const SensorProtocol& sensors) { return sensors.ReadFanSpeed(code); });
}

uint64_t ReadValue(uint32_t index) {
  using SensorCode::Rail3V3, SensorCode::Rail5V, SensorCode::Rail12V;
  switch (index) {
    case kProcessorClock: return ProcessorInfoValue(&ProcessorInfoRecord::processorMhz);
    case kGraphicsClock: return ProcessorInfoValue(&ProcessorInfoRecord::graphicsTenthsOfMhz);
    case kCoreRatio: return ProcessorInfoValue(&ProcessorInfoRecord::coreRatioThousandths);
    case kCoreVoltage: return Voltage(SensorCode::CpuCoreVoltage);
    case kCpuTemperature: return Temperature(SensorCode::CpuTemperature);
    case kBoardTemperature: return Temperature(SensorCode::BoardTemperature);
    case kMemoryClock: return ProcessorInfoValue(&ProcessorInfoRecord::memoryMhz);
    case kMemoryVoltage: return ReadVoltageRail(kMemoryVoltageGuid);
    case kMemorySize: return ProcessorInfoValue(&ProcessorInfoRecord::memoryMegabytes);
    case kRail12V: return Voltage(Rail12V);
    case kRail5V: return Voltage(Rail5V);
    case kRail3V3: return Voltage(Rail3V3);
    case kCpuFanSpeed: return FanSpeed(SensorCode::CpuFan);
    case kChassisFanSpeed: return FanSpeed(SensorCode::ChassisFan);
    default: return index >= kFirstUnwiredFan && index <= kLastUnwiredFan ? FanSpeed(SensorCode::None) : 0;
  }
}

// Texts

// A name this long wraps onto two lines, at its last blank among the first that many characters.
constexpr size_t kProcessorNameLineLength = 38;

constexpr size_t kCpuFanWarningByte = offsetof(FanSettingsVariable, cpu.warningLimit);
constexpr size_t kChassisFanWarningByte = offsetof(FanSettingsVariable, chassis.warningLimit);

struct Range {
  uint64_t lowest, highest;  // both normal
};

struct VoltageText {
  uint32_t index, value;
  Range normal;  // millivolts
};

constexpr VoltageText kVoltageTexts[] = {
    {kCoreVoltageText, kCoreVoltage, {0, 1630}}, {kMemoryVoltageText, kMemoryVoltage, {0, 2000}},
    {kUnusedVoltageText, kNoValue, {0, 0}},      {kRail3V3Text, kRail3V3, {2970, 3630}},
    {kRail5VText, kRail5V, {4500, 5500}},        {kRail12VText, kRail12V, {10800, 13200}},
};

struct FanText {
  uint32_t index, value;
  size_t warningByte;  // of "ZFan"
};

constexpr FanText kFanTexts[] = {
    {kCpuFanText, kCpuFanSpeed, kCpuFanWarningByte},
    {kChassisFanText, kChassisFanSpeed, kChassisFanWarningByte},
    {kSpareFanText, kLastUnwiredFan, kCpuFanWarningByte},
};

void AppendVolts(InfoText& text, uint64_t millivolts, Range normal) {
  if (millivolts < normal.lowest || millivolts > normal.highest) text.Append(kWarningColour);
  text.Append(u"%d.%03d V", millivolts / 1000, millivolts % 1000);
}

void AppendDegrees(InfoText& text, uint64_t reading, int64_t warnFrom) {
  const auto degrees = static_cast<int64_t>(reading);
  if (degrees >= warnFrom) text.Append(kWarningColour);
  text.Append(u"%d°C", degrees);
}

// The fraction keeps its leading zeros and drops its trailing ones: 36050 is 36.05x.
void AppendRatio(InfoText& text, uint64_t thousandths) {
  const uint64_t whole = thousandths / 1000, fraction = thousandths % 1000;
  if (fraction == 0) {
    text.Append(u"%dx", whole);
  } else if (fraction % 100 == 0) {
    text.Append(u"%d.%dx", whole, fraction / 100);
  } else if (fraction % 10 == 0) {
    text.Append(u"%d.%02dx", whole, fraction / 10);
  } else {
    text.Append(u"%d.%03dx", whole, fraction);
  }
}

// The name is the other driver's, so it is wrapped in our copy only.
void AppendProcessorName(InfoText& text) {
  auto* names = LocateProtocol<ProcessorNameProtocol>();
  const ProcessorInformation* information = nullptr;
  if (!names || EFI_ERROR(names->GetInformation(names, 0, &information)) || !information || !information->name) {
    text.Append(u" ");
    return;
  }
  char name[InfoText::kLength + 1] = {};
  const char* end = std::find(information->name, information->name + InfoText::kLength, '\0');
  std::copy(information->name, end, name);
  if (end - information->name >= static_cast<ptrdiff_t>(kProcessorNameLineLength)) {
    char* const lineEnd = name + kProcessorNameLineLength;
    if (char* blank = std::find(std::make_reverse_iterator(lineEnd), std::make_reverse_iterator(name), ' ').base();
        blank != name) {
      blank[-1] = '\n';
    }
  }
  text.Append(u"%a", name);
}

void AppendFan(InfoText& text, uint64_t speed, uint8_t warningSetting) {
  if (speed == 0) {
    text.Append(kMissingColour).Append(u"N/A");
    return;
  }
  const uint64_t limit = (uint64_t{warningSetting} + 1) * 100;
  if (warningSetting != 0 && speed <= limit) text.Append(kWarningColour);
  text.Append(u"%d RPM", speed);
}

// False for an index that has no text.
bool FormatInfo(uint32_t index, InfoText& text, uint64_t& raw, std::span<const uint8_t> fans) {
  const auto value = [&raw](uint32_t which) { return raw = ReadValue(which); };
  for (const VoltageText& voltage : kVoltageTexts) {
    if (index == voltage.index) return AppendVolts(text, value(voltage.value), voltage.normal), true;
  }
  for (const FanText& fan : kFanTexts) {
    if (index == fan.index) return AppendFan(text, value(fan.value), fans[fan.warningByte]), true;
  }
  switch (index) {
    case kBoardName: {
      const FirmwareIdentity running = RunningFirmwareIdentity();
      text.Append(u"%s    BIOS Ver. %s%s", running.model, running.version, running.build);
      return true;
    }
    case kProcessorName: AppendProcessorName(text); return true;
    case kProcessorClockText: text.Append(u"%d MHz", value(kProcessorClock)); return true;
    case kGraphicsClockText: text.Append(u"%d.%d MHz", value(kGraphicsClock) / 10, raw % 10); return true;
    case kCoreRatioText: AppendRatio(text, value(kCoreRatio)); return true;
    case kCpuTemperatureText: AppendDegrees(text, value(kCpuTemperature), 85); return true;
    case kBoardTemperatureText: AppendDegrees(text, value(kBoardTemperature), 60); return true;
    case kMemoryText: text.Append(u"%d MB (DDR4 %dMHz)", value(kMemorySize), ReadValue(kMemoryClock)); return true;
    case kMemoryClockText: text.Append(u"%d MHz", value(kMemoryClock)); return true;
    case kMemorySizeText: text.Append(u"%d MB", value(kMemorySize)); return true;
    default: return false;
  }
}

constexpr const char16_t* kSlotNames[] = {u"DIMM_A1", u"DIMM_B1"};

}  // namespace

std::span<uint8_t> BoardVariable(const CHAR16* name, const EFI_GUID& guid) {
  void* buffer = nullptr;
  uint64_t size = 0;
  if (!gVendorSetup || EFI_ERROR(gVendorSetup->GetVariableByName(name, &guid, &buffer, &size)) || !buffer) return {};
  return {static_cast<uint8_t*>(buffer), static_cast<size_t>(size)};
}

std::span<uint8_t> SetupVariable() { return BoardVariable(u"Setup", kSetupVariableGuid); }

uint64_t ReadVoltageRail(const EFI_GUID& rail) {
  void* interface = nullptr;
  if (EFI_ERROR(gBS->LocateProtocol(&rail, nullptr, &interface)) || !interface) return 0;
  uint64_t millivolts = 0;
  return EFI_ERROR(static_cast<VoltageProtocol*>(interface)->Read(&millivolts)) ? 0 : millivolts;
}

[[nodiscard]] EFI_STATUS GetHwMonitorValue(uint32_t index, uint64_t* value) {
  *value = ReadValue(index);
  return EFI_SUCCESS;
}

void GetDimmInfoText(uint8_t slot, PoolPtr<CHAR16>& text) {
  if (text || slot >= std::size(kSlotNames)) return;
  InfoText made;
  made.Append(kMissingColour).Append(u"%s: ", kSlotNames[slot]).Append(kDescriptionColour);
  auto* modules = LocateProtocol<MemoryModuleProtocol>();
  MemoryModuleRecord module{};
  if (modules && !EFI_ERROR(modules->Describe(slot, &module))) {
    CHAR16 description[MemoryModuleRecord::kDescriptionLength + 1] = {};
    std::copy(std::begin(module.description), std::end(module.description), description);
    made.Append(u"%s %dMB %dMHz", description, module.megabytes, module.megahertz);
  } else {
    made.Append(u"N/A");
  }
  text = made.Take();
}

[[nodiscard]] EFI_STATUS GetSimpleModeInfoText(uint32_t index, PoolPtr<CHAR16>& text, uint64_t* raw) {
  // A fan's warning limit is read at its byte, so a "ZFan" too short for both counts as missing.
  const std::span<const uint8_t> fans = BoardVariable(kFanSettingsName, kFanVariableGuid);
  if (SetupVariable().empty() || fans.size() <= kChassisFanWarningByte) return EFI_SUCCESS;
  text.reset();
  InfoText made;
  uint64_t reading = 0;
  if (made.Failed() || !FormatInfo(index, made, reading, fans)) return EFI_SUCCESS;
  if (raw) *raw = reading;
  text = made.Take();
  return EFI_SUCCESS;
}

bool IsAmdFamily17Model08() {
  constexpr uint32_t kSignatureMask = 0xFF0FF0, kFamily17Model08 = 0x800F80;
  return (Cpuid(0x80000001).eax & kSignatureMask) == kFamily17Model08;
}
