#include "forms/expression/evaluator.h"

#include "forms/expression/condition_chain.h"
#include "forms/expression/evaluation.h"

namespace {

bool IsConditionOrCheck(const IfrOpcode* opcode) { return IsVisibilityCondition(opcode) || IsCheckOpcode(opcode); }

}  // namespace

[[nodiscard]] EFI_STATUS EvaluateExpression(const ControlRecord& control, IfrValue& result, UINTN& consumed) {
  result = {};
  consumed = 0;
  const IfrOpcode* start = control.condition;
  if (!IsConditionOrCheck(start) && !IsOpcode(start, EFI_IFR_VALUE_OP)) return EFI_SUCCESS;

  Evaluation evaluation(control, Evaluation::Kind::Condition, IsCheckOpcode(start) ? start : nullptr);
  consumed = start->Length + evaluation.Run(NextOpcode(start));
  result = evaluation.TakeOnlyValue();
  return evaluation.Status();
}

[[nodiscard]] EFI_STATUS EvaluateReadWriteExpression(const IfrOpcode* expression, const ControlRecord& control,
                                                     IfrValue& result) {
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
