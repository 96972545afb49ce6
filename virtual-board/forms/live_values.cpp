#include "virtual-board/forms/live_values.h"

#include <algorithm>

#include "board_forms.h"
#include "engine/lib/format.h"
#include "platform/events.h"
#include "platform/hardware.h"
#include "platform/protocol.h"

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
  constexpr uint32_t kFirstNameLeaf = 0x80000002;
  const CpuidResult leaves[] = {Cpuid(kFirstNameLeaf), Cpuid(kFirstNameLeaf + 1), Cpuid(kFirstNameLeaf + 2), {}};
  const auto* name = reinterpret_cast<const char*>(leaves);
  while (*name == ' ') ++name;
  if (*name) SetText(forms::kProcessorString, u"%a", name);
}

// 0 when the firmware does not say. What it keeps for itself is missing from the map, so the sum is rounded up.
UINTN MemoryMegabytes() {
  constexpr UINTN kPagesPerMegabyte = 256, kRoundTo = 64;
  UINTN size = 0, key, entrySize = 0;
  uint32_t version;
  if (gBS->GetMemoryMap(&size, nullptr, &key, &entrySize, &version) != EFI_BUFFER_TOO_SMALL) return 0;
  size += 2 * entrySize;  // the buffer itself may split an entry
  const PoolPtr<uint8_t[]> map = PoolArray<uint8_t>(size);
  auto* entries = reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(map.get());
  if (!map || EFI_ERROR(gBS->GetMemoryMap(&size, entries, &key, &entrySize, &version))) return 0;

  UINTN pages = 0;
  for (UINTN at = 0; at < size; at += entrySize) {
    const auto& entry = *reinterpret_cast<const EFI_MEMORY_DESCRIPTOR*>(&map[at]);
    if (entry.Type != EfiReservedMemoryType && entry.Type <= EfiACPIMemoryNVS) pages += entry.NumberOfPages;
  }
  return (pages / kPagesPerMegabyte + kRoundTo - 1) / kRoundTo * kRoundTo;
}

void ShowMemorySize() {
  const UINTN megabytes = MemoryMegabytes();
  if (!megabytes) return;
  for (const EFI_STRING_ID id : {forms::kMemoryString, forms::kModuleSizeString}) SetText(id, u"%d MB", megabytes);
}

EFIAPI void CountSecond(EFI_EVENT, void*) { ++gUptime; }

// The tag behind the fan status's two choices: with "S" the row shows the status instead of the choice. The fans
// that these readings make up never run below a warning speed.
void ShowFanStatus(bool watched) {
  SetText(forms::kFanStatusString, u"%s", watched ? u"[:S,06,B,000]Normal" : u"[:N,00,B,000]");
}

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

void RefreshReading(EFI_QUESTION_ID question, const EFI_IFR_TYPE_VALUE* value) {
  if (question == forms::kFanStatusQuestion && value) return ShowFanStatus(value->u8 != 0);
  for (const Reading& reading : kReadings) {
    if (reading.question != question) continue;
    const uint32_t phase = gUptime % (2 * reading.steps);
    SetText(reading.text, reading.format, reading.lowest + reading.step * std::min(phase, 2 * reading.steps - phase));
  }
}

}  // namespace vboard
