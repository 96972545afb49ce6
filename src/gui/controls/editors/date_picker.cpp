#include "gui/controls/editors/date_picker.h"

#include "lib/calendar.h"

namespace {

// In the order in which the folded value shows them.
enum Field : size_t { kMonth, kDay, kYear };

constexpr int32_t kMonths = 12;
constexpr int32_t kFirstYear = 1990;
constexpr int32_t kLastYear = 2100;

}  // namespace

bool CDatePicker::Build() {
  if (!CPicker::Build()) return false;
  GetTextWidget().GetElement().SetColor(theme::kText);
  return true;
}

CPicker::Values CDatePicker::Read(const EFI_TIME& time) const {
  Values values{};
  values[kMonth] = time.Month;
  values[kDay] = time.Day;
  values[kYear] = time.Year;
  return values;
}

void CDatePicker::Write(const Values& values, EFI_TIME& time) const {
  time.Month = static_cast<uint8_t>(values[kMonth]);
  time.Day = static_cast<uint8_t>(values[kDay]);
  time.Year = static_cast<uint16_t>(values[kYear]);
}

CPicker::Range CDatePicker::RangeOf(size_t field, const Values& values) const {
  if (field == kYear) return {kFirstYear, kLastYear};
  return {1, field == kMonth ? kMonths : GetDaysInMonth(values[kMonth], values[kYear])};
}

const CHAR16* CDatePicker::FormatOf(size_t field) const { return field == kYear ? u"%04d" : u" %02d "; }
