#include "gui/controls/editors/date_picker.h"

#include "lib/calendar.h"

namespace {

enum Field : size_t { kDay, kMonth, kYear };

constexpr int32_t kMonths = 12;
constexpr int32_t kFirstYear = 1990;
constexpr int32_t kLastYear = 2100;

}  // namespace

bool CDatePicker::Build() {
  if (!CPicker::Build()) return false;
  GetTextWidget().GetElement().SetColor(theme::kText);
  return true;
}

CPicker::Values CDatePicker::Read(const EFI_TIME& time) const { return {time.Day, time.Month, time.Year}; }

void CDatePicker::Write(const Values& values, EFI_TIME& time) const {
  time.Day = values[kDay];
  time.Month = values[kMonth];
  time.Year = values[kYear];
}

CPicker::Range CDatePicker::RangeOf(size_t field, const Values& values) const {
  if (field == kYear) return {kFirstYear, kLastYear};
  return {1, field == kMonth ? kMonths : GetDaysInMonth(values[kMonth], values[kYear])};
}

const CHAR16* CDatePicker::FormatOf(size_t field) const { return field == kYear ? u"%04d" : u" %02d "; }
