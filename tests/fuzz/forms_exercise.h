// What setup does with forms, for the fuzzers of the data that describes them.
#pragma once

#include "forms/ifr/opcode_fields.h"
#include "forms/ifr/option_list.h"
#include "forms/packages/all_forms.h"
#include "forms/packages/package_notify.h"
#include "forms/packages/page_defaults.h"
#include "forms/questions/conditions.h"
#include "forms/questions/special_conditions.h"
#include "forms/records/form_tables.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/variable_cache.h"
#include "tests/host/support/default_sets.h"
#include "tests/host/uefi/firmware.h"
#include "tests/host/uefi/hii.h"
#include "tests/host/uefi/variables.h"

// Parent links come from the parsed opcodes, so the climb to the root counts its steps: links that
// form a ring would otherwise never end it. With 3 pages, a fourth step fails.
inline void CheckRecords(const PageRecord& page) {
  size_t depth = 0;
  for (const PageRecord* above = &page; above->pageId != kRootPage; above = FindPage(above->parentPageId)) {
    if (!FindPage(above->parentPageId) || ++depth > Pages().size()) host::Fail("a page does not lead to the root");
  }
  for (const ControlRecord* control : PageControls(page)) {
    if (!FindVariable(control->variableIndex)) host::Fail("a control has no variable");
    // kNoPage marks a control that opens nothing; any other target must be found among the parsed
    // pages.
    if (control->targetPageId != kNoPage && !FindPage(control->targetPageId)) host::Fail("a target is no page");
  }
}

// The answers are dropped, as no right value is known for fuzzed opcodes. The calls matter because
// each walks the control's condition or opcode again.
inline void EvaluateControl(const ControlRecord& control) {
  EvaluateControlCondition(control);
  GetConditionCompareValue(control);
  GetEnclosingEqIdValue(control.condition, control.opcode);
  GetQuestionMaximum(control.opcode);
  GetQuestionStep(control.opcode);
  QuestionOptions options;
  IgnoreStatus(GetOptionList(control, options), "a fuzzed input may well be refused: only a fault counts");
  if (control.type == ControlType::ResetButton)
    IgnoreStatus(LoadPageDefaults(control, EFI_HII_DEFAULT_CLASS_STANDARD),
                 "a fuzzed input may well be refused: only a fault counts");
}

inline void EvaluateForms() {
  for (const PageRecord* page : Pages()) {
    CheckRecords(*page);
    for (const ControlRecord* control : PageControls(*page)) EvaluateControl(*control);
  }
}

// Parses, evaluates, updates and frees a formset, with whatever setup data is current.
inline void ExerciseForms(ByteView opcodes) {
  // The language is stored before parsing and matches the one string table in the list below.
  host::StoreValue(u"PlatformLang", kGlobalVariableGuid, std::string("en-US"));
  const auto list = host::PackageList(kBoardFormsetGuid)
                        .Forms({opcodes.begin(), opcodes.end()})
                        .Strings("en-US", {{1, u"English"}, {2, u"Name"}, {3, u"0x1F,true"}, {4, u""}});
  const EFI_HII_HANDLE handle = list.Register();

  // Each load runs only if the one before it succeeded, so forms are evaluated only with records,
  // default sets and variable cache all in place.
  if (!EFI_ERROR(ParseAllForms()) && !EFI_ERROR(LoadDefaultSets()) &&
      !EFI_ERROR(LoadVariableCache(&*StdDefaultsCache))) {
    EvaluateForms();
    // The second evaluation comes after the queue is drained, so that records are checked again
    // once the update has been handled.
    list.Update(handle);
    DrainPackageNotifyQueue();
    EvaluateForms();
  }
  // This runs after a refused input too. All inputs share one process, and whatever stayed behind
  // would make a later result depend on earlier inputs.
  FreeFormsData();
  host::FreeDefaultSets();
  FreeVariableCache();
  host::RemovePackageList(handle);
  host::ForgetVariableCalls();
}
