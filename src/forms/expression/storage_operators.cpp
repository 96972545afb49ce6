// GET, SET and MAP, with which a question's READ and WRITE expressions translate between it and its storage.
#include "forms/expression/operators.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/records/form_tables.h"
#include "forms/variables/variable_cache.h"

namespace {

struct Field {
  uint32_t variable;
  uint16_t offset;
  uint16_t width;
  uint8_t type;
};

Field ResolveField(Evaluation& evaluation, const IfrOpcode* opcode) {
  const auto fields = ReadOpcode<EFI_IFR_GET>(opcode);
  const auto width = std::min<uint16_t>(GetIfrTypeWidth(fields.VarStoreType), sizeof(IfrValue::payload));
  Field field{0, fields.VarStoreInfo, width, fields.VarStoreType};
  const EFI_STATUS status = FindVariableByVarstoreId(fields.VarStoreId, evaluation.Control(), field.variable);
  if (EFI_ERROR(status)) {
    evaluation.Fail(status);
  } else if (width == 0 || (FindVariable(field.variable)->flags & kVariableNameValue)) {
    evaluation.Fail(EFI_UNSUPPORTED);  // in a name/value store the field holds a name's string id, not an offset
  }
  return field;
}

IfrValue Get(Evaluation& evaluation, const IfrOpcode* opcode) {
  const Field field = ResolveField(evaluation, opcode);
  IfrValue value{field.type, 0};
  if (!evaluation.Failed())
    IgnoreStatus(GetVariableValue(field.variable, field.offset, field.width, &value.payload),
                 "a failed read leaves the zero the buffer was filled with");
  return value;
}

// Gives whether the value was written.
IfrValue Set(Evaluation& evaluation, const IfrOpcode* opcode) {
  const IfrValue value = evaluation.PopValue();
  const Field field = ResolveField(evaluation, opcode);
  if (evaluation.Failed() || value.IsUndefined()) return IfrValue::Boolean(false);
  return IfrValue::Boolean(!EFI_ERROR(SetVariableValue(field.variable, field.offset, field.width, &value.payload)));
}

bool IsTerm(const IfrOpcode* opcode) { return opcode && opcode->OpCode != EFI_IFR_END_OP; }

// The scope holds pairs of terms: what to match, and the result for it.
IfrValue Map(Evaluation& evaluation, const IfrOpcode* opcode) {
  const IfrValue operand = evaluation.PopValue();
  const IfrOpcode* match = opcode->Scope ? NextOpcode(opcode) : nullptr;
  while (IsTerm(match) && !evaluation.Failed()) {
    const IfrOpcode* result = SkipScope(match);
    if (!IsTerm(result)) break;
    if (CompareIfrValues(operand, evaluation.EvaluateTerm(match), evaluation.Control().handle) == 0) {
      return evaluation.EvaluateTerm(result);
    }
    match = SkipScope(result);
  }
  return {};
}

}  // namespace

constexpr OperatorTable kStorageOperators = {{EFI_IFR_GET_OP, Get}, {EFI_IFR_SET_OP, Set}, {EFI_IFR_MAP_OP, Map}};
