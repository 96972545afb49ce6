// What the board's pages and controls need that IFR cannot say.
#include <stdexcept>
#include <string>

#include "board_forms.h"
#include "tools/setup_data/board.h"

namespace setup_data {
namespace {

using namespace vboard::forms;

// Every setting of the form that no condition encloses. The access bits overrule conditions, so the others are left to
// a condition on "SystemAccess".
constexpr EFI_QUESTION_ID kEverySetting = 0;

struct AccessRule {
  EFI_FORM_ID form;
  EFI_QUESTION_ID question;
  ControlAccess access;
};

// Search and favourites lead past a page's link, so a rule protects the controls themselves. A later rule wins.
constexpr AccessRule kAccessRules[] = {
    {kSecurityForm, kAdminPasswordQuestion, ControlAccess::GreyedForUser},
    {kTuningForm, kEverySetting, ControlAccess::GreyedForUser},
    {kTimingsForm, kEverySetting, ControlAccess::GreyedForUser},
    {kAdvancedForm, kEverySetting, ControlAccess::GreyedForUser},
    {kProcessorForm, kEverySetting, ControlAccess::GreyedForUser},
    {kStorageForm, kEverySetting, ControlAccess::GreyedForUser},
    {kUsbForm, kEverySetting, ControlAccess::GreyedForUser},
    {kPciForm, kEverySetting, ControlAccess::GreyedForUser},
    {kDevicesForm, kEverySetting, ControlAccess::GreyedForUser},
    {kPowerForm, kEverySetting, ControlAccess::GreyedForUser},
    {kNetworkForm, kEverySetting, ControlAccess::GreyedForUser},
    {kCpuFanForm, kEverySetting, ControlAccess::GreyedForUser},
    {kChassisFanForm, kEverySetting, ControlAccess::GreyedForUser},
    {kCsmForm, kEverySetting, ControlAccess::GreyedForUser},
    {kSecureBootForm, kEverySetting, ControlAccess::GreyedForUser},
    {kServiceForm, kEverySetting, ControlAccess::GreyedForUser},
};

bool IsSetting(const Control& control) {
  switch (control.head.type) {
    case ControlType::OneOf:
    case ControlType::Checkbox:
    case ControlType::Switch:
    case ControlType::Numeric:
    case ControlType::String:
    case ControlType::OrderedList:
    case ControlType::Date:
    case ControlType::Time: return true;
    default: return false;
  }
}

bool Covers(const AccessRule& rule, const Control& control) {
  if (rule.question == kEverySetting) return IsSetting(control) && control.conditionOffset == 0;
  return control.head.questionId == rule.question && control.head.type != ControlType::Rule;
}

void Apply(const AccessRule& rule, Page& page) {
  bool found = rule.question == kEverySetting;
  for (Control& control : page.controls) {
    if (!Covers(rule, control)) continue;
    found = control.conditionOffset == 0;
    control.head.flags &= ~kControlAccessMask;
    control.head.flags |= static_cast<uint32_t>(rule.access) << kControlAccessShift;
  }
  if (!found) {
    throw std::runtime_error("question " + std::to_string(rule.question) + " of form " + std::to_string(rule.form) +
                             " has an access rule, so it must exist and lie outside all conditions");
  }
}

}  // namespace

void ApplyBoardRules(Content& content) {
  // The screens take the children of page 1 for the tabs.
  if (content.pages.size() > 1 && content.pages[1].record.formId != kTopForm) {
    throw std::runtime_error("the first form must be " + std::to_string(kTopForm));
  }
  for (Page& page : content.pages) {
    if (content.formsets[page.record.formsetIndex].record.guid != kBoardFormsetGuid) continue;
    if (page.record.formId == kHelpersForm) page.record.flags |= kPageNotATab;
    for (const AccessRule& rule : kAccessRules) {
      if (rule.form == page.record.formId) Apply(rule, page);
    }
  }
}

}  // namespace setup_data
