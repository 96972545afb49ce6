#include "forms/expression/evaluation.h"

#include "forms/expression/operators.h"
#include "forms/strings/hii_strings.h"
#include "lib/text.h"
#include "platform/global.h"
#include "platform/vector.h"

namespace {

// Far beyond what real forms need. Without them a rule that names itself would overflow the stack, rules that each
// name the next one twice would run for years, and DUP with CATENATE would eat all memory.
constexpr unsigned kDeepestNesting = 16;
constexpr unsigned kMostSteps = 16384;
constexpr size_t kLongestText = 4096;

// Shared by all evaluations and kept, so that evaluating numbers allocates nothing.
constinit Global<Vector<IfrValue>> gValues;

IfrOperator FindOperator(const IfrOpcode* opcode, Evaluation::Kind kind) {
  for (const OperatorTable* table : {&kQuestionOperators, &kNumberOperators, &kStringOperators}) {
    if (const IfrOperator found = (*table)[opcode]) return found;
  }
  return kind == Evaluation::Kind::ReadWrite ? kStorageOperators[opcode] : nullptr;
}

}  // namespace

Evaluation::Evaluation(const ControlRecord& control, Kind kind, const IfrOpcode* check)
    : control_(control), kind_(kind), check_(check), floor_(gValues->size()) {}

Evaluation::Evaluation(Evaluation& outer, Kind kind) : Evaluation(outer.control_, kind, outer.check_) {
  outermost_ = outer.outermost_;
  nesting_ = outer.nesting_ + 1;
  status_ = nesting_ > kDeepestNesting ? EFI_ABORTED : outer.status_;
}

Evaluation::~Evaluation() { gValues->Truncate(floor_); }

IfrValue Evaluation::Fail(EFI_STATUS status) {
  if (!Failed()) status_ = status;
  return {};
}

// False when the expression ends at this opcode.
bool Evaluation::ApplyIfrOperator(const IfrOpcode* opcode) {
  const IfrOperator apply = FindOperator(opcode, kind_);
  if (!apply || Failed()) return false;
  PushValue(++outermost_->steps_ > kMostSteps ? Fail(EFI_ABORTED) : apply(*this, opcode));
  return !Failed() && !(kind_ == Kind::ReadWrite && opcode->OpCode == EFI_IFR_UNDEFINED_OP);
}

size_t Evaluation::Run(const IfrOpcode* opcode, const IfrOpcode* limit) {
  const uint8_t* const start = OpcodeAddress(opcode);
  size_t passed = 0;
  while (opcode && opcode != limit && ApplyIfrOperator(opcode)) {
    const IfrOpcode* last = opcode->OpCode == EFI_IFR_MAP_OP ? ScopeEnd(opcode) : opcode;
    if (last) passed = OpcodeAddress(last) + last->Length - start;
    opcode = NextOpcode(last);
  }
  return IsOpcode(opcode, EFI_IFR_END_OP) ? passed + opcode->Length : passed;
}

size_t Evaluation::PendingValues() const { return gValues->size() - floor_; }

IfrValue Evaluation::TakeOnlyValue() { return PendingValues() > 1 ? Fail(EFI_INVALID_PARAMETER) : PopValue(); }

IfrValue Evaluation::TopValue() const { return Failed() || PendingValues() == 0 ? IfrValue{} : gValues->back(); }

IfrValue Evaluation::EvaluateRule(const IfrOpcode* expression) {
  Evaluation rule(*this, Kind::Condition);
  rule.Run(expression);
  const IfrValue value = rule.TakeOnlyValue();
  return rule.Failed() ? Fail(rule.status_) : value;
}

IfrValue Evaluation::EvaluateTerm(const IfrOpcode* term) {
  Evaluation inner(*this, kind_);
  inner.Run(term, SkipScope(term));
  return inner.Failed() ? Fail(inner.status_) : inner.TopValue();
}

void Evaluation::PushValue(IfrValue value) {
  if (!Failed() && !gValues->Append(value)) Fail(EFI_OUT_OF_RESOURCES);
}

IfrValue Evaluation::PopValue() {
  if (Failed() || PendingValues() == 0) return Fail(EFI_ACCESS_DENIED);
  const IfrValue value = gValues->back();
  gValues->Truncate(gValues->size() - 1);
  return value;
}

uint64_t Evaluation::PopNumber(EFI_STATUS wrongType) {
  const IfrValue value = PopValue();
  return (value.IsNumber() ? value : Fail(wrongType)).payload;
}

uint64_t Evaluation::PopNumeric() {
  const IfrValue value = PopValue();
  return (value.IsNumeric() ? value : Fail(EFI_INVALID_PARAMETER)).payload;
}

uint16_t Evaluation::PopId() {
  const uint64_t id = PopNumber(EFI_NOT_FOUND);
  if (id > UINT16_MAX) Fail(EFI_NOT_FOUND);
  return static_cast<uint16_t>(id);
}

bool Evaluation::PopBoolean() {
  const IfrValue value = PopValue();
  return (value.IsBoolean() ? value : Fail(EFI_INVALID_PARAMETER)).IsTrue();
}

OperandText Evaluation::PopText(EFI_STATUS wrongType, EFI_STATUS missing) {
  const IfrValue value = PopValue();
  if (!value.IsString()) Fail(wrongType);
  return TextOf(value, missing);
}

OperandText Evaluation::TextOf(const IfrValue& string, EFI_STATUS missing) {
  OperandText text;
  if (!Failed() && string.StringId() != kNoString) text.buffer = GetHiiString(control_.handle, string.StringId());
  if (!text.buffer) Fail(missing);
  return text;
}

IfrValue Evaluation::NewString(std::u16string_view text) {
  if (Failed() || text.size() > kLongestText) return Fail(EFI_BAD_BUFFER_SIZE);
  const auto terminated = DuplicateString(text);
  if (!terminated) return Fail(EFI_OUT_OF_RESOURCES);
  return IfrValue::String(AddStringAllLanguages(control_.handle, terminated.get()));
}
