// Constants, logic, comparison and arithmetic.
#include <functional>

#include "forms/expression/operators.h"

namespace {

constexpr uint16_t kHiiVersion = 0x231;
constexpr uint64_t kShiftMask = 63;

template <uint8_t Type, uint64_t Payload>
IfrValue Constant(Evaluation&, const IfrOpcode*) {
  return {Type, Payload};
}

template <uint8_t Type>
IfrValue Literal(Evaluation&, const IfrOpcode* opcode) {
  return {Type, ReadNumber(opcode, sizeof(IfrOpcode), size_t{1} << Type)};
}

IfrValue Duplicate(Evaluation& evaluation, const IfrOpcode*) {
  const IfrValue value = evaluation.PopValue();
  evaluation.PushValue(value);
  return value;
}

IfrValue Conditional(Evaluation& evaluation, const IfrOpcode*) {
  const IfrValue whenTrue = evaluation.PopValue();
  const IfrValue whenFalse = evaluation.PopValue();
  return evaluation.PopBoolean() ? whenTrue : whenFalse;
}

IfrValue Not(Evaluation& evaluation, const IfrOpcode*) { return IfrValue::Boolean(!evaluation.PopBoolean()); }

template <class Combine>
IfrValue Logic(Evaluation& evaluation, const IfrOpcode*) {
  const bool right = evaluation.PopBoolean();
  const bool left = evaluation.PopBoolean();
  return IfrValue::Boolean(Combine()(left, right));
}

template <class Relation>
IfrValue Comparison(Evaluation& evaluation, const IfrOpcode*) {
  const IfrValue right = evaluation.PopValue();
  if (!right.IsNumber() && !right.IsBoolean() && !right.IsString()) return evaluation.Fail(EFI_INVALID_PARAMETER);
  const auto order = CompareIfrValues(evaluation.PopValue(), right, evaluation.Control().handle);
  return order ? IfrValue::Boolean(Relation()(*order, 0)) : evaluation.Fail(EFI_INVALID_PARAMETER);
}

IfrValue Complement(Evaluation& evaluation, const IfrOpcode*) { return IfrValue::Number(~evaluation.PopNumeric()); }

struct ShiftLeft {
  uint64_t operator()(uint64_t value, uint64_t count) const { return value << (count & kShiftMask); }
};

struct ShiftRight {
  uint64_t operator()(uint64_t value, uint64_t count) const { return value >> (count & kShiftMask); }
};

struct MultiplyBy32Bits {
  uint64_t operator()(uint64_t value, uint64_t factor) const { return value * static_cast<uint32_t>(factor); }
};

template <class Calculate>
IfrValue Arithmetic(Evaluation& evaluation, const IfrOpcode*) {
  const uint64_t right = evaluation.PopNumeric();
  const uint64_t left = evaluation.PopNumeric();
  return IfrValue::Number(Calculate()(left, right));
}

template <class Calculate>
IfrValue Division(Evaluation& evaluation, const IfrOpcode*) {
  const auto divisor = static_cast<uint32_t>(evaluation.PopNumeric());
  const uint64_t dividend = evaluation.PopNumeric();
  return divisor == 0 ? evaluation.Fail(EFI_INVALID_PARAMETER) : IfrValue::Number(Calculate()(dividend, divisor));
}

}  // namespace

constexpr OperatorTable kNumberOperators = {
    {EFI_IFR_TRUE_OP, Constant<EFI_IFR_TYPE_BOOLEAN, 1>},
    {EFI_IFR_FALSE_OP, Constant<EFI_IFR_TYPE_BOOLEAN, 0>},
    {EFI_IFR_ZERO_OP, Constant<EFI_IFR_TYPE_NUM_SIZE_8, 0>},
    {EFI_IFR_ONE_OP, Constant<EFI_IFR_TYPE_NUM_SIZE_8, 1>},
    {EFI_IFR_ONES_OP, Constant<EFI_IFR_TYPE_NUM_SIZE_64, UINT64_MAX>},
    {EFI_IFR_UNDEFINED_OP, Constant<IfrValue::kUndefined, 0>},
    {EFI_IFR_VERSION_OP, Constant<EFI_IFR_TYPE_NUM_SIZE_16, kHiiVersion>},
    {EFI_IFR_UINT8_OP, Literal<EFI_IFR_TYPE_NUM_SIZE_8>},
    {EFI_IFR_UINT16_OP, Literal<EFI_IFR_TYPE_NUM_SIZE_16>},
    {EFI_IFR_UINT32_OP, Literal<EFI_IFR_TYPE_NUM_SIZE_32>},
    {EFI_IFR_UINT64_OP, Literal<EFI_IFR_TYPE_NUM_SIZE_64>},
    {EFI_IFR_DUP_OP, Duplicate},
    {EFI_IFR_CONDITIONAL_OP, Conditional},
    {EFI_IFR_NOT_OP, Not},
    {EFI_IFR_AND_OP, Logic<std::logical_and<>>},
    {EFI_IFR_OR_OP, Logic<std::logical_or<>>},
    {EFI_IFR_EQUAL_OP, Comparison<std::equal_to<>>},
    {EFI_IFR_NOT_EQUAL_OP, Comparison<std::not_equal_to<>>},
    {EFI_IFR_GREATER_THAN_OP, Comparison<std::greater<>>},
    {EFI_IFR_GREATER_EQUAL_OP, Comparison<std::greater_equal<>>},
    {EFI_IFR_LESS_THAN_OP, Comparison<std::less<>>},
    {EFI_IFR_LESS_EQUAL_OP, Comparison<std::less_equal<>>},
    {EFI_IFR_BITWISE_NOT_OP, Complement},
    {EFI_IFR_BITWISE_AND_OP, Arithmetic<std::bit_and<>>},
    {EFI_IFR_BITWISE_OR_OP, Arithmetic<std::bit_or<>>},
    {EFI_IFR_SHIFT_LEFT_OP, Arithmetic<ShiftLeft>},
    {EFI_IFR_SHIFT_RIGHT_OP, Arithmetic<ShiftRight>},
    {EFI_IFR_ADD_OP, Arithmetic<std::plus<>>},
    {EFI_IFR_SUBTRACT_OP, Arithmetic<std::minus<>>},
    {EFI_IFR_MULTIPLY_OP, Arithmetic<MultiplyBy32Bits>},
    {EFI_IFR_DIVIDE_OP, Division<std::divides<>>},
    {EFI_IFR_MODULO_OP, Division<std::modulus<>>},
};
