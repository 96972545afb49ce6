#include "screens/engine_pages/listed_settings.h"

#include <algorithm>

#include "forms/questions/conditions.h"
#include "forms/questions/special_conditions.h"
#include "forms/records/form_tables.h"

namespace {

// The board's second formset, and its top page.
constexpr EFI_GUID kCompanionFormsetGuid = "B04535E3-3004-4946-9EB7-149428983053"_guid;
constexpr EFI_FORM_ID kCompanionPageKey = 0x7000;

constexpr EFI_FORM_ID kUnlistedPageKeys[] = {0, 10005, 10022, 10023, 10024, 10025, 10039, 10074, 10075, 10251, 10267};

}  // namespace

bool HasListedSettings(const PageRecord& page) {
  if (!page.IsPresent() || (page.flags & kPageDynamic && page.formId != kCompanionPageKey)) return false;
  if (std::count(std::begin(kUnlistedPageKeys), std::end(kUnlistedPageKeys), page.formId)) return false;
  const EFI_GUID& formset = FormsetOf(page).guid;
  return formset == kBoardFormsetGuid || formset == kCompanionFormsetGuid;
}

bool IsListedSetting(const ControlRecord& control) {
  using enum ControlType;
  if (control.type != OneOf && control.type != Checkbox && control.type != Numeric && control.type != String) {
    return false;
  }
  const ConditionCode condition = EvaluateControlCondition(control);
  if (condition != ConditionCode::None && condition != ConditionCode::GrayedOut) return false;
  return GetConditionCompareValue(control) == kNoCompareValue;
}
