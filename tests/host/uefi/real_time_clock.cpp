// GetTime and its kin. The clock starts at 2024-03-15 10:30:00 and runs with virtual time; tests use gRT to set it.
#include <cstring>
#include <ctime>

#include "tests/host/uefi/clock.h"
#include "tests/host/uefi/services.h"

namespace host {
namespace {

constexpr EFI_TIME kTimeAtPowerOn{2024, 3, 15, 10, 30, 0, 0, 0, 0, 0, 0};
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 9999;
constexpr Duration kReadTime = 10us;

// The running time is not stored: it is setTo plus the virtual time since setAt, so SetTime must
// replace the two together.
struct RealTimeClock {
  EFI_TIME setTo = kTimeAtPowerOn;
  Duration setAt{};
  EFI_TIME wakeup = kTimeAtPowerOn;
  bool wakeupEnabled = false;
} gRtc;

// Fields beyond their range carry over.
EFI_TIME Add(EFI_TIME time, std::chrono::seconds elapsed) {
  std::tm fields{};
  fields.tm_year = time.Year - kFirstYear;
  fields.tm_mon = time.Month - 1;
  fields.tm_mday = time.Day;
  fields.tm_hour = time.Hour;
  fields.tm_min = time.Minute;
  fields.tm_sec = time.Second + elapsed.count();
  // Called for its effect on the fields, which it brings into range: 10:30:00 plus 90 s goes in as
  // second 90 and comes out as 10:31:30.
  timegm(&fields);
  time.Year = fields.tm_year + kFirstYear;
  time.Month = fields.tm_mon + 1;
  time.Day = fields.tm_mday;
  time.Hour = fields.tm_hour;
  time.Minute = fields.tm_min;
  time.Second = fields.tm_sec;
  return time;
}

bool IsValid(const EFI_TIME* time) {
  if (time == nullptr || time->Year < kFirstYear || time->Year > kLastYear) return false;
  // A valid time is one that carrying leaves alone: 30 February 2023 becomes 2 March and is
  // refused. The comparison ends at Pad1, so it covers only year to second.
  const EFI_TIME carried = Add(*time, 0s);
  return std::memcmp(&carried, time, offsetof(EFI_TIME, Pad1)) == 0;
}

EFI_STATUS GetTime(EFI_TIME* time, void*) {
  if (time == nullptr) return EFI_INVALID_PARAMETER;
  // Reading takes 10 us of virtual time, so a loop that waits for the clock to change comes to an
  // end.
  Advance(kReadTime);
  *time = Add(gRtc.setTo, std::chrono::floor<std::chrono::seconds>(Now() - gRtc.setAt));
  return EFI_SUCCESS;
}

EFI_STATUS SetTime(const EFI_TIME* time) {
  if (!IsValid(time)) return EFI_INVALID_PARAMETER;
  gRtc.setTo = *time;
  gRtc.setAt = Now();
  return EFI_SUCCESS;
}

EFI_STATUS GetWakeupTime(BOOLEAN* enabled, BOOLEAN* pending, EFI_TIME* time) {
  if (enabled == nullptr || pending == nullptr || time == nullptr) return EFI_INVALID_PARAMETER;
  *enabled = gRtc.wakeupEnabled;
  *pending = false;
  *time = gRtc.wakeup;
  return EFI_SUCCESS;
}

EFI_STATUS SetWakeupTime(BOOLEAN enable, const EFI_TIME* time) {
  // Switching off needs no time, so null is accepted then and the stored wakeup time stays.
  if (enable && !IsValid(time)) return EFI_INVALID_PARAMETER;
  gRtc.wakeupEnabled = enable;
  if (enable) gRtc.wakeup = *time;
  return EFI_SUCCESS;
}

}  // namespace

void StartRealTimeClock() {
  // Counts again from zero virtual time, with the power-on time and no wakeup enabled.
  gRtc = {};
  Implement<GetTime>(gRT->GetTime);
  Implement<SetTime>(gRT->SetTime);
  Implement<GetWakeupTime>(gRT->GetWakeupTime);
  Implement<SetWakeupTime>(gRT->SetWakeupTime);
}

}  // namespace host
