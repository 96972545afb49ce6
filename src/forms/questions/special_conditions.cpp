#include "forms/questions/special_conditions.h"

#include "forms/expression/condition_chain.h"
#include "forms/expression/question_index.h"
#include "forms/records/form_tables.h"
#include "forms/records/setup_data.h"

namespace {

bool CanMarkControl(const IfrOpcode* condition) {
  return IsOpcode(condition, EFI_IFR_SUPPRESS_IF_OP) || IsOpcode(condition, EFI_IFR_GRAY_OUT_IF_OP);
}

bool ComparesWithConstant(const IfrOpcode* opcode) {
  return IsOpcode(opcode, EFI_IFR_EQ_ID_VAL_OP) || IsOpcode(opcode, EFI_IFR_EQ_ID_VAL_LIST_OP);
}

uint32_t ComparedVariable(const IfrOpcode* condition, uint16_t page) {
  if (!CanMarkControl(condition)) return 0;
  const IfrOpcode* comparison = NextOpcode(condition);
  if (IsOpcode(comparison, EFI_IFR_NOT_OP)) comparison = NextOpcode(comparison);
  if (!ComparesWithConstant(comparison)) return 0;
  const ControlRecord* question = FindQuestion(page, ReadOpcode<EFI_IFR_EQ_ID_VAL>(comparison).QuestionId).control;
  return question ? question->variableIndex : 0;
}

const IfrOpcode* FirstComparison(const IfrOpcode* condition) {
  if (!CanMarkControl(condition)) return condition;
  for (const IfrOpcode* opcode : OpcodesInScope(condition)) {
    if (ComparesWithConstant(opcode)) return opcode;
  }
  return nullptr;
}

const SpecialVariableRecord* FindSpecialVariable(const EFI_GUID& guid) {
  for (const SpecialVariableRecord& special : SpecialVariables()) {
    if (special.guid == guid) return &special;
  }
  return nullptr;
}

}  // namespace

uint32_t GetConditionQuestionVariable(const ControlRecord& control) {
  return ComparedVariable(control.condition, control.pageId);
}

const IfrOpcode* FindConditionEqIdOpcode(const ControlRecord& control, uint32_t& variableIndex,
                                         const SpecialVariableRecord** record) {
  for (const IfrOpcode* condition : FindEnclosingConditions(control.condition, control.opcode)) {
    if (condition != control.condition) variableIndex = ComparedVariable(condition, control.pageId);
    const VariableRecord* variable = FindVariable(variableIndex);
    if (!variable) break;
    const SpecialVariableRecord* special = FindSpecialVariable(variable->guid);
    if (!special) continue;
    const IfrOpcode* comparison = FirstComparison(condition);
    if (comparison && record) *record = special;
    return comparison;
  }
  return nullptr;
}

uint16_t GetConditionCompareValue(const ControlRecord& control, const SpecialVariableRecord** record) {
  uint32_t variableIndex = GetConditionQuestionVariable(control);
  const IfrOpcode* comparison = FindConditionEqIdOpcode(control, variableIndex, record);
  if (IsOpcode(comparison, EFI_IFR_EQ_ID_VAL_OP)) return ReadOpcode<EFI_IFR_EQ_ID_VAL>(comparison).Value;
  if (IsOpcode(comparison, EFI_IFR_EQ_ID_VAL_LIST_OP)) {
    return ReadField<uint16_t>(comparison, sizeof(EFI_IFR_EQ_ID_VAL_LIST));
  }
  return kNoCompareValue;
}
