// The stack machine that runs one postfix expression, as its operators see it.
#pragma once

#include <string_view>

#include "forms/expression/ifr_value.h"
#include "forms/records/records.h"
#include "platform/pool.h"

// A string operand. Empty when fetching it failed.
struct OperandText {
  PoolPtr<CHAR16> buffer;

  std::u16string_view View() const { return buffer ? buffer.get() : u""; }
};

// The first failure sticks, and every pop after it gives a harmless value. So an operator pops its operands and
// computes without looking; only before an effect does it ask Failed().
class Evaluation {
 public:
  enum class Kind { Condition, ReadWrite };

  // `check` is the INCONSISTENT_IF or NO_SUBMIT_IF that the expression belongs to, or null.
  Evaluation(const ControlRecord& control, Kind kind, const IfrOpcode* check);
  Evaluation(const Evaluation&) = delete;
  ~Evaluation();

  const ControlRecord& Control() const { return control_; }
  const IfrOpcode* Check() const { return check_; }
  [[nodiscard]] EFI_STATUS Status() const { return status_; }
  bool Failed() const { return EFI_ERROR(status_); }
  // Gives the undefined value, for the operator to return.
  IfrValue Fail(EFI_STATUS status);

  // Applies operators up to `limit`, another opcode or a failure. Gives the bytes passed, with an END that stopped it.
  size_t Run(const IfrOpcode* opcode, const IfrOpcode* limit = nullptr);
  // The result of a condition, which must leave exactly one value.
  IfrValue TakeOnlyValue();
  // The result of a READ or WRITE expression, which may leave any number.
  IfrValue TopValue() const;

  // These evaluate another expression for the same control; it cannot reach this one's values.
  IfrValue EvaluateRule(const IfrOpcode* expression);
  IfrValue EvaluateTerm(const IfrOpcode* term);

  void PushValue(IfrValue value);
  IfrValue PopValue();
  // An operand of another type fails with `wrongType`, a string that the package list lacks with `missing`.
  uint64_t PopNumber(EFI_STATUS wrongType);
  uint64_t PopNumeric();
  uint16_t PopId();
  bool PopBoolean();
  OperandText PopText(EFI_STATUS wrongType = EFI_UNSUPPORTED, EFI_STATUS missing = EFI_NOT_FOUND);
  OperandText TextOf(const IfrValue& string, EFI_STATUS missing);

  // Adds the text to the control's package list.
  IfrValue NewString(std::u16string_view text);

 private:
  Evaluation(Evaluation& outer, Kind kind);
  size_t PendingValues() const;
  bool ApplyIfrOperator(const IfrOpcode* opcode);

  const ControlRecord& control_;
  Kind kind_;
  const IfrOpcode* check_;
  size_t floor_;  // the values below it belong to enclosing expressions
  Evaluation* outermost_ = this;
  unsigned nesting_ = 0;
  unsigned steps_ = 0;  // counted in the outermost
  EFI_STATUS status_ = EFI_SUCCESS;
};
