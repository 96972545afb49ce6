#include "forms/expression/evaluator.h"

#include "forms/expression/condition_chain.h"
#include "forms/expression/evaluation.h"

namespace {

bool IsCheck(const IfrOpcode* opcode) {
  return IsOpcode(opcode, EFI_IFR_INCONSISTENT_IF_OP) || IsOpcode(opcode, EFI_IFR_NO_SUBMIT_IF_OP);
}

bool IsConditionOrCheck(const IfrOpcode* opcode) {
  return IsVisibilityCondition(opcode) || IsCheck(opcode);
}

}  // namespace

EFI_STATUS EvaluateExpression(const ControlRecord& control, IfrValue& result, UINTN& consumed) {
  result = {};
  consumed = 0;
  const IfrOpcode* start = control.condition;
  if (!IsConditionOrCheck(start) && !IsOpcode(start, EFI_IFR_VALUE_OP)) return EFI_SUCCESS;

  Evaluation evaluation(control, Evaluation::Kind::Condition, IsCheck(start) ? start : nullptr);
  consumed = start->Length + evaluation.Run(NextOpcode(start));
  result = evaluation.TakeOnlyValue();
  return evaluation.Status();
}

EFI_STATUS EvaluateReadWriteExpression(const IfrOpcode* expression, const ControlRecord& control, IfrValue& result) {
  Evaluation evaluation(control, Evaluation::Kind::ReadWrite, nullptr);
  evaluation.Run(expression);
  result = evaluation.TopValue();
  return evaluation.Status();
}

UINTN GetConditionSkipLength(const IfrOpcode* opcode) {
  if (!IsConditionOrCheck(opcode)) return 0;
  const IfrOpcode* last = ScopeEnd(NextOpcode(opcode));
  return last ? OpcodeAddress(last) + last->Length - OpcodeAddress(opcode) : opcode->Length;
}
