// Evaluates IFR expressions. They come from other drivers, so their depth, length and texts are all bounded.
#pragma once

#include "forms/expression/ifr_value.h"
#include "forms/records/records.h"

// Evaluates the expression behind `control.condition`, up to the first opcode that is no operator. `consumed` is the
// distance to that opcode, or past it when it is an END; after a failure, the distance to the operator that failed.
// Only a condition, a check or VALUE has an expression: anything else gives success and an undefined result.
[[nodiscard]] EFI_STATUS EvaluateExpression(const ControlRecord& control, IfrValue& result, UINTN& consumed);

// Evaluates a READ, WRITE or default expression, which may also GET, SET and MAP. `expression` is its first operand.
[[nodiscard]] EFI_STATUS EvaluateReadWriteExpression(const IfrOpcode* expression, const ControlRecord& control,
                                                     IfrValue& result);

// The length of a condition or check together with its first operand and that operand's scope; 0 for other opcodes.
UINTN GetConditionSkipLength(const IfrOpcode* opcode);
