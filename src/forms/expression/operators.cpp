#include "forms/expression/operators.h"

#include <array>

namespace {

struct Slot {
  IfrOperator apply;
  bool readWriteOnly;
};

constinit std::array<Slot, UINT8_MAX + 1> gByOpcode = {};
constinit bool gFilled = false;

void Fill(std::span<const OperatorEntry> entries, bool readWriteOnly) {
  for (const OperatorEntry& entry : entries) gByOpcode[entry.opcode] = {entry.apply, readWriteOnly};
}

}  // namespace

IfrOperator FindOperator(uint8_t opcode, Evaluation::Kind kind) {
  if (!gFilled) {
    for (const auto topic : {NumberOperators(), StringOperators(), QuestionOperators()}) Fill(topic, false);
    Fill(StorageOperators(), true);
    gFilled = true;
  }
  const Slot& slot = gByOpcode[opcode];
  return slot.readWriteOnly && kind != Evaluation::Kind::ReadWrite ? nullptr : slot.apply;
}
