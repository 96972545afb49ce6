#include "gui/controls/editors/time_picker.h"

namespace {

enum Field : size_t { kHour, kMinute, kSecond };

constexpr int32_t kLastHour = 23;
constexpr int32_t kLastMinuteOrSecond = 59;

}  // namespace

CPicker::Values CTimePicker::Read(const EFI_TIME& time) const { return {time.Hour, time.Minute, time.Second}; }

void CTimePicker::Write(const Values& values, EFI_TIME& time) const {
  time.Hour = values[kHour];
  time.Minute = values[kMinute];
  time.Second = values[kSecond];
}

CPicker::Range CTimePicker::RangeOf(size_t field, const Values&) const {
  return {0, field == kHour ? kLastHour : kLastMinuteOrSecond};
}

const CHAR16* CTimePicker::FormatOf(size_t field) const { return field == kSecond ? u"%02d" : u" %02d "; }
