#include "virtual-board/forms/live_values.h"

#include <algorithm>

#include "board_forms.h"
#include "engine/lib/format.h"
#include "platform/events.h"
#include "platform/hardware.h"
#include "platform/protocol.h"
#include "virtual-board/machine_facts.h"

namespace vboard {
namespace {

// QEMU has no sensors, so each reading drifts up and down by a step a second.
struct Reading {
  EFI_QUESTION_ID question;
  EFI_STRING_ID text;
  const CHAR16* format;
  uint32_t lowest, step, steps;
};

constexpr Reading kReadings[] = {
    {forms::kCpuTemperatureQuestion, forms::kCpuTemperatureString, u"%d °C", 38, 1, 7},
    {forms::kBoardTemperatureQuestion, forms::kBoardTemperatureString, u"%d °C", 31, 1, 2},
    {forms::kCpuFanQuestion, forms::kCpuFanString, u"%d RPM", 1080, 14, 7},
    {forms::kChassisFanQuestion, forms::kChassisFanString, u"%d RPM", 740, 9, 4},
    {forms::kCoreVoltageQuestion, forms::kCoreVoltageString, u"1.%03d V", 104, 8, 5},
};

EFI_HII_HANDLE gStrings;
uint32_t gUptime;

// Only in English: the other languages lack these strings, and so fall back to it.
template <class... Arguments>
void SetText(EFI_STRING_ID id, const CHAR16* format, const Arguments&... arguments) {
  CHAR16 text[64];
  FormatUnicode(text, format, arguments...);
  const auto* strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
  strings->SetString(strings, gStrings, id, "en-US", text, nullptr);
}

void ShowProcessorName() {
  const BrandLeaves brand = ReadBrandLeaves();
  if (*brand.Name()) SetText(forms::kProcessorString, u"%a", brand.Name());
}

void ShowMemorySize() {
  const uint32_t megabytes = MemoryMegabytes();
  if (!megabytes) return;
  for (const EFI_STRING_ID id : {forms::kMemoryString, forms::kModuleSizeString}) SetText(id, u"%d MB", megabytes);
}

EFIAPI void CountSecond(EFI_EVENT, void*) { ++gUptime; }

}  // namespace

void StartLiveValues(EFI_HII_HANDLE strings) {
  gStrings = strings;
  ShowProcessorName();
  ShowMemorySize();
  Event clock;
  clock.StartTimer(TimerPeriodic, kTimerSecond, CountSecond);
  clock.release();
}

uint32_t UptimeSeconds() { return gUptime; }

void RefreshReading(EFI_QUESTION_ID question) {
  for (const Reading& reading : kReadings) {
    if (reading.question != question) continue;
    const uint32_t phase = gUptime % (2 * reading.steps);
    SetText(reading.text, reading.format, reading.lowest + reading.step * std::min(phase, 2 * reading.steps - phase));
  }
}

}  // namespace vboard
