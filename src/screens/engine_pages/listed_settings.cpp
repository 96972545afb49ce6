#include "screens/engine_pages/listed_settings.h"

#include <algorithm>

#include "forms/questions/conditions.h"
#include "forms/questions/special_conditions.h"
#include "forms/records/form_tables.h"
#include "forms/variables/variable_index.h"

namespace {

// The board's second formset, and its top page.
constexpr EFI_GUID kCompanionFormsetGuid = "B04535E3-3004-4946-9EB7-149428983053"_guid;
constexpr EFI_FORM_ID kCompanionPageKey = 0x7000;

constexpr EFI_FORM_ID kUnlistedPageKeys[] = {0, 10005, 10022, 10023, 10024, 10025, 10039, 10074, 10075, 10251, 10267};

// Greyed counts as seen; a setting that shows with a special variable stands for a list or another screen's row.
bool IsVisible(const ControlRecord& control) {
  const ConditionCode condition = EvaluateControlCondition(control);
  if (condition != ConditionCode::None && condition != ConditionCode::GrayedOut) return false;
  return GetConditionCompareValue(control) == kNoCompareValue;
}

}  // namespace

bool HasListedSettings(const PageRecord& page) {
  if (!page.IsPresent() || (page.flags & kPageDynamic && page.formId != kCompanionPageKey)) return false;
  if (std::count(std::begin(kUnlistedPageKeys), std::end(kUnlistedPageKeys), page.formId)) return false;
  const EFI_GUID& formset = FormsetOf(page).guid;
  return formset == kBoardFormsetGuid || formset == kCompanionFormsetGuid;
}

bool IsListedSetting(const ControlRecord& control) {
  using enum ControlType;
  constexpr ControlType kListedTypes[] = {OneOf, Checkbox, Switch, Numeric, String};
  return std::count(std::begin(kListedTypes), std::end(kListedTypes), control.type) && IsVisible(control);
}

bool IsListedPassword(const ControlRecord& control) {
  return control.type == ControlType::Password && control.variableIndex != VARIDX_HDD_SECURITY && IsVisible(control);
}
