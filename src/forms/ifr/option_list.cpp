#include "forms/ifr/option_list.h"

#include "base/state.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/questions/conditions.h"
#include "string_ids.h"

namespace {

// Calls `visit` with each option that is shown, until it gives false.
template <class Visit>
void ForEachShownOption(const ControlRecord& control, Visit visit) {
  const IfrOpcode* condition = nullptr;  // the outermost SUPPRESS_IF that is open
  int depth = 0;                         // within it
  for (const IfrOpcode* opcode : OpcodesInScope(control.opcode)) {
    if (!condition && opcode->OpCode == EFI_IFR_SUPPRESS_IF_OP) condition = opcode;
    if (condition) depth += DepthChange(opcode);
    if (depth == 0) condition = nullptr;

    if (opcode->OpCode != EFI_IFR_ONE_OF_OPTION_OP) continue;
    // An option that holds a buffer is an ordered list's default, and no choice.
    if (ReadOpcode<EFI_IFR_ONE_OF_OPTION>(opcode).Type == EFI_IFR_TYPE_BUFFER) continue;
    if (condition && EvaluateOptionCondition(control, condition, opcode) == ConditionCode::Suppressed) continue;
    if (!visit(opcode)) return;
  }
}

QuestionOption ReadOption(const IfrOpcode* option) {
  return {ReadOpcode<EFI_IFR_ONE_OF_OPTION>(option).Option,
          ReadNumber(option, sizeof(EFI_IFR_ONE_OF_OPTION), GetOptionType(option).width)};
}

}  // namespace

[[nodiscard]] EFI_STATUS GetOptionList(const ControlRecord& control, QuestionOptions& list) {
  const EFI_IFR_QUESTION_HEADER question = GetQuestionHeader(control.opcode);
  list.options.Truncate(0);
  list.interactive = question.Flags & EFI_IFR_FLAG_CALLBACK;
  list.questionId = list.interactive ? question.QuestionId : 0;

  bool complete = true;
  if (IsOpcode(control.opcode, EFI_IFR_CHECKBOX_OP)) {
    list.handle = EngineHiiHandle;
    complete = list.options.Append({STR_DISABLED, 0}) && list.options.Append({STR_ENABLED, 1});
  } else {
    list.handle = control.handle;
    ForEachShownOption(control,
                       [&](const IfrOpcode* option) { return complete = list.options.Append(ReadOption(option)); });
  }
  return complete ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

std::optional<OptionValueWidth> GetOptionValueWidth(const ControlRecord& control) {
  std::optional<OptionValueWidth> first;
  ForEachShownOption(control, [&](const IfrOpcode* option) {
    first = GetOptionType(option);
    return false;
  });
  return first;
}

OptionValueWidth GetOptionType(const IfrOpcode* option) {
  uint8_t type = ReadOpcode<EFI_IFR_ONE_OF_OPTION>(option).Type;
  if (type > EFI_IFR_TYPE_NUM_SIZE_64) type = EFI_IFR_TYPE_NUM_SIZE_8;
  return {type, static_cast<uint8_t>(GetIfrTypeWidth(type))};
}
