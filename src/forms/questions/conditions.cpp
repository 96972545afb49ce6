#include "forms/questions/conditions.h"

#include "base/state.h"
#include "forms/expression/condition_chain.h"
#include "forms/expression/evaluator.h"
#include "forms/expression/question_value.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/questions/form_error.h"
#include "forms/questions/question_helpers.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "platform/bytes.h"
#include "string_ids.h"

namespace {

IfrValue ValueBehind(const IfrOpcode* start, ControlRecord control) {
  control.condition = start;
  IfrValue value;
  UINTN consumed = 0;
  IgnoreStatus(EvaluateExpression(control, value, consumed),
               "a failed evaluation leaves the value undefined, and that is what the caller checks");
  return value;
}

// The VALUE of a DEFAULT that is given by an expression, or null.
const IfrOpcode* DefaultExpression(const IfrOpcode* opcode) {
  const IfrOpcode* value = IsOpcode(opcode, EFI_IFR_DEFAULT_OP) ? NextOpcode(opcode) : nullptr;
  return IsOpcode(value, EFI_IFR_VALUE_OP) ? value : nullptr;
}

void RunReadWriteExpressions(const ControlRecord& control) {
  for (const IfrOpcode* opcode : OpcodesInScope(control.opcode)) {
    const bool isRead = opcode->OpCode == EFI_IFR_READ_OP;
    const IfrOpcode* start = isRead || opcode->OpCode == EFI_IFR_WRITE_OP ? opcode : DefaultExpression(opcode);
    if (!start) continue;
    IfrValue value;
    IgnoreStatus(EvaluateReadWriteExpression(NextOpcode(start), control, value),
                 "a failed evaluation leaves the value undefined, and that is what the caller checks");
    if (isRead && !value.IsUndefined())
      LogIfFailed(SetQuestionValue(control.questionId, control.pageId, value), u"SetQuestionValue");
  }
}

ConditionCode CodeOfAccess(ControlAccess access) {
  if (AccessLevel != Access::User) return ConditionCode::None;
  if (access == ControlAccess::GreyedForUser) return ConditionCode::GrayedOut;
  return access == ControlAccess::HiddenForUser ? ConditionCode::Suppressed : ConditionCode::None;
}

ConditionCode CodeOfCheck(const ControlRecord& check) {
  if (!ValueBehind(check.condition, check).IsTrue()) return ConditionCode::None;
  return check.condition->OpCode == EFI_IFR_NO_SUBMIT_IF_OP ? ConditionCode::NoSubmit : ConditionCode::Inconsistent;
}

ConditionCode CodeOfEnclosingConditions(const ControlRecord& control) {
  ConditionCode code = ConditionCode::None;
  for (const IfrOpcode* condition : FindEnclosingConditions(control.condition, control.opcode)) {
    if (!ValueBehind(condition, control).IsTrue()) continue;
    if (condition->OpCode != EFI_IFR_GRAY_OUT_IF_OP) return ConditionCode::Suppressed;
    code = ConditionCode::GrayedOut;
  }
  return code;
}

// Stands for something inside the control's scope: it names the same question, but has none of its flags.
ControlRecord InnerHead(const ControlRecord& control) {
  ControlRecord head{};
  head.handle = control.handle;
  head.pageId = control.pageId;
  head.questionId = control.questionId;
  return head;
}

bool ReportFailingCheck(const PageRecord& page, ControlType type, ConditionCode failing, EFI_STRING_ID title) {
  for (const ControlRecord* control : PageControls(page)) {
    if (control->type != type || EvaluateControlCondition(*control) != failing) continue;
    const EFI_STRING_ID message = ReadOpcode<EFI_IFR_INCONSISTENT_IF>(control->condition).Error;
    if (ShowFormError(title, control->handle, message)) return true;
  }
  return false;
}

// A string question stores the text, and not its id.
uint16_t CopyText(EFI_HII_HANDLE handle, EFI_STRING_ID id, MutableBytes field) {
  const auto text = GetHiiString(handle, id);
  if (!text) return 0;
  std::fill(field.begin(), field.end(), 0);
  CopyIfrValue(EFI_IFR_TYPE_BUFFER, ViewBytes(text.get(), StrLength(text.get()) * sizeof(CHAR16)), field);
  return field.size();
}

}  // namespace

ConditionCode EvaluateControlCondition(const ControlRecord& control) {
  if (control.flags & kControlReadWrite) RunReadWriteExpressions(control);
  if (control.Access() != ControlAccess::Unset || !control.condition) return CodeOfAccess(control.Access());
  return IsCheckOpcode(control.condition) ? CodeOfCheck(control) : CodeOfEnclosingConditions(control);
}

ConditionCode EvaluateOptionCondition(const ControlRecord& control, const IfrOpcode* condition,
                                      const IfrOpcode* option) {
  ControlRecord head = InnerHead(control);
  head.condition = condition;
  head.opcode = option;
  return EvaluateControlCondition(head);
}

bool CheckInconsistentIf(const PageRecord& page) {
  return ReportFailingCheck(page, ControlType::InconsistentIf, ConditionCode::Inconsistent, STR_INCONSISTENCY_ERROR);
}

bool CheckNoSubmitIf() {
  return std::any_of(Pages().begin(), Pages().end(), [](const PageRecord* page) {
    return page->IsPresent() &&
           ReportFailingCheck(*page, ControlType::NoSubmitIf, ConditionCode::NoSubmit, STR_SUBMIT_ERROR);
  });
}

uint16_t GetExpressionDefault(const ControlRecord& control, std::span<uint8_t> buffer) {
  // Constant defaults may come before the one that has an expression.
  for (const IfrOpcode* opcode : OpcodesInScope(control.opcode)) {
    const IfrOpcode* expression = DefaultExpression(opcode);
    if (!expression) continue;
    const IfrValue value = ValueBehind(expression, InnerHead(control));
    if (value.IsUndefined()) return 0;
    const MutableBytes field = buffer.first(std::min<size_t>(GetControlValueWidth(control), buffer.size()));
    if (value.IsString() && control.type == ControlType::String)
      return CopyText(control.handle, value.StringId(), field);
    // A number takes the question's width, whatever its own: a wider one would spill into the next setting.
    const uint8_t type = value.IsNumeric() ? uint8_t{EFI_IFR_TYPE_NUM_SIZE_64} : value.type;
    return CopyIfrValue(type, BytesOf(value.payload), field);
  }
  return 0;
}
