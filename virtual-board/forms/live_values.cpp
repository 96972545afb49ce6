#include "virtual-board/forms/live_values.h"

#include <algorithm>
#include <string_view>

#include "board_forms.h"
#include "lib/firmware_identity.h"
#include "lib/format.h"
#include "lib/status_codes.h"
#include "platform/events.h"
#include "platform/hardware.h"
#include "platform/partners/sensors.h"
#include "platform/protocol.h"
#include "virtual-board/machine_facts.h"

namespace vboard {
namespace {

// The board's hardware monitor gives the readings, in tenths of a degree, revolutions a minute and millivolts.
enum class Unit { Temperature, Speed, Voltage };

struct Reading {
  EFI_QUESTION_ID question;
  EFI_STRING_ID text;
  SensorCode sensor;
  Unit unit;
};

constexpr Reading kReadings[] = {
    {forms::kCpuTemperatureQuestion, forms::kCpuTemperatureString, SensorCode::CpuTemperature, Unit::Temperature},
    {forms::kBoardTemperatureQuestion, forms::kBoardTemperatureString, SensorCode::BoardTemperature, Unit::Temperature},
    {forms::kCpuFanQuestion, forms::kCpuFanString, SensorCode::CpuFan, Unit::Speed},
    {forms::kChassisFanQuestion, forms::kChassisFanString, SensorCode::ChassisFan, Unit::Speed},
    {forms::kCoreVoltageQuestion, forms::kCoreVoltageString, SensorCode::CpuCoreVoltage, Unit::Voltage},
};

EFI_HII_HANDLE gStrings;
uint32_t gUptime;
bool gUptimePinned;

// Only in English: the other languages lack these strings, and so fall back to it.
template <class... Arguments>
void SetText(EFI_STRING_ID id, const CHAR16* format, const Arguments&... arguments) {
  CHAR16 text[64];
  FormatUnicode(text, format, arguments...);
  const auto* strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
  LogIfFailed(strings->SetString(strings, gStrings, id, "en-US", text, nullptr), u"SetString");
}

// A name, the same in every language: the model of the firmware that runs.
void ShowBoardModel() {
  const auto* strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
  char languages[128];
  UINTN size = sizeof languages;
  if (EFI_ERROR(strings->GetLanguages(strings, gStrings, languages, &size))) return;
  const CHAR16* model = RunningFirmwareIdentity().model;
  for (std::string_view rest = languages; !rest.empty();) {
    const size_t end = std::min(rest.find(';'), rest.size());
    char language[16] = {};
    if (end < sizeof language) {
      std::copy_n(rest.begin(), end, language);
      LogIfFailed(strings->SetString(strings, gStrings, forms::kModelString, language, model, nullptr), u"SetString");
    }
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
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

EFIAPI void CountSecond(EFI_EVENT, void*) { gUptime += gUptimePinned ? 0 : 1; }

// The tag behind the fan status's two choices: with "S" the row shows the status instead of the choice. The fans
// that these readings make up never run below a warning speed.
void ShowFanStatus(bool watched) {
  SetText(forms::kFanStatusString, u"%s", watched ? u"[:S,06,B,000]Normal" : u"[:N,00,B,000]");
}

}  // namespace

void StartLiveValues(EFI_HII_HANDLE strings) {
  gStrings = strings;
  gUptime = 0;
  gUptimePinned = false;
  ShowBoardModel();
  ShowProcessorName();
  ShowMemorySize();
  Event clock;
  LogIfFailed(clock.CreateTimerEvent(TimerPeriodic, kTimerSecond, CountSecond), u"CreateTimerEvent");
  clock.release();
}

uint32_t UptimeSeconds() { return gUptime; }

void PinUptime(uint32_t seconds) {
  gUptime = seconds;
  gUptimePinned = true;
}

void RefreshReading(EFI_QUESTION_ID question, const EFI_IFR_TYPE_VALUE* value) {
  if (question == forms::kFanStatusQuestion && value) return ShowFanStatus(value->u8 != 0);
  const auto* sensors = LocateProtocol<SensorProtocol>();
  for (const Reading& reading : kReadings) {
    if (reading.question != question || !sensors) continue;
    switch (reading.unit) {
      case Unit::Temperature: SetText(reading.text, u"%d °C", sensors->ReadTemperature(reading.sensor) / 10); break;
      case Unit::Speed: SetText(reading.text, u"%d RPM", sensors->ReadFanSpeed(reading.sensor)); break;
      case Unit::Voltage: {
        const int32_t millivolts = sensors->ReadVoltage(reading.sensor);
        SetText(reading.text, u"%d.%03d V", millivolts / 1000, millivolts % 1000);
        break;
      }
    }
  }
}

}  // namespace vboard
