// Finds the control that a question id or a rule id means.
#pragma once

#include "forms/records/records.h"

// A control, and where it is. `control` is null when there is none, or when `status` is an error.
struct FoundControl {
  EFI_STATUS status = EFI_SUCCESS;
  const ControlRecord* control = nullptr;
  const PageRecord* page = nullptr;
  uint32_t index = 0;
};

// The first question with the id on the page, or else on the pages of the same package list. Within the expression
// of `check`, the id of that check's own record means the record. EFI_NOT_FOUND for a page without a package list.
FoundControl FindQuestion(uint16_t pageIndex, EFI_QUESTION_ID id, const IfrOpcode* check = nullptr);

// Rules are local to their page.
FoundControl FindRule(uint16_t pageIndex, uint8_t ruleId);

void ForgetQuestionIndex();
