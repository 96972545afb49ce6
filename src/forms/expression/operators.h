// The expression opcodes. Each topic has a file with its handlers and their table.
#pragma once

#include "forms/expression/evaluation.h"
#include "forms/ifr/opcode_table.h"

// Pops its operands and returns its result, which the evaluation pushes.
using IfrOperator = IfrValue (*)(Evaluation& evaluation, const IfrOpcode* opcode);
using OperatorTable = OpcodeTable<IfrOperator>;

extern const OperatorTable kNumberOperators;
extern const OperatorTable kStringOperators;
extern const OperatorTable kQuestionOperators;
// Only READ and WRITE expressions have these.
extern const OperatorTable kStorageOperators;
