// The board marks a special control (a list template, an exit row) by wrapping it in a condition that compares a
// question of a special variable with a constant. These calls read that mark.
#pragma once

#include "forms/records/records.h"

inline constexpr uint16_t kNoCompareValue = 0xFFFE;
inline constexpr uint16_t kTemplateCompareValue = 0xFFFF;

// The variable of the question that the control's outermost condition compares; 0 when there is none.
uint32_t GetConditionQuestionVariable(const ControlRecord& control);

// The EQ_ID_VAL or EQ_ID_VAL_LIST of the first condition that tests a special variable, or null. `variableIndex`
// starts as GetConditionQuestionVariable's result and ends as that variable.
const EFI_IFR_OP_HEADER* FindConditionEqIdOpcode(const ControlRecord& control, uint32_t& variableIndex,
                                                 const SpecialVariableRecord** record = nullptr);

// The constant of that comparison, or kNoCompareValue.
uint16_t GetConditionCompareValue(const ControlRecord& control, const SpecialVariableRecord** record = nullptr);
