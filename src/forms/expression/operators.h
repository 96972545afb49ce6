// The expression opcodes. Each topic has a file with its handlers and their table.
#pragma once

#include <span>

#include "forms/expression/evaluation.h"

// Pops its operands and returns its result, which the evaluation pushes.
using IfrOperator = IfrValue (*)(Evaluation& evaluation, const IfrOpcode* opcode);

struct OperatorEntry {
  uint8_t opcode;
  IfrOperator apply;
};

std::span<const OperatorEntry> NumberOperators();
std::span<const OperatorEntry> StringOperators();
std::span<const OperatorEntry> QuestionOperators();
// Only READ and WRITE expressions have these.
std::span<const OperatorEntry> StorageOperators();

// Null for an opcode that is no operator in this kind of expression.
IfrOperator FindOperator(uint8_t opcode, Evaluation::Kind kind);
