#include "forms/ifr/opcode_fields.h"

#include "forms/records/form_tables.h"

namespace {

// The order of the numbers behind a NUMERIC.
enum class Limit { Minimum, Maximum, Step };

bool HasPrompt(const IfrOpcode* opcode) { return IsQuestion(opcode) || IsOpcode(opcode, EFI_IFR_RESET_BUTTON_OP); }

uint16_t NumberWidth(const IfrOpcode* opcode) {
  return 1 << (ReadOpcode<EFI_IFR_NUMERIC>(opcode).Flags & EFI_IFR_NUMERIC_SIZE);
}

uint64_t NumericLimit(const IfrOpcode* opcode, Limit limit) {
  if (!IsOpcode(opcode, EFI_IFR_NUMERIC_OP)) return 0;
  const size_t width = NumberWidth(opcode);
  return ReadNumber(opcode, sizeof(EFI_IFR_NUMERIC) + static_cast<size_t>(limit) * width, width);
}

}  // namespace

bool IsQuestion(const IfrOpcode* opcode) {
  if (!opcode) return false;
  switch (opcode->OpCode) {
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_CHECKBOX_OP:
    case EFI_IFR_NUMERIC_OP:
    case EFI_IFR_PASSWORD_OP:
    case EFI_IFR_ACTION_OP:
    case EFI_IFR_REF_OP:
    case EFI_IFR_DATE_OP:
    case EFI_IFR_TIME_OP:
    case EFI_IFR_STRING_OP:
    case EFI_IFR_ORDERED_LIST_OP: return true;
    default: return false;
  }
}

EFI_IFR_QUESTION_HEADER GetQuestionHeader(const IfrOpcode* opcode) {
  return ReadOpcode<EFI_IFR_ACTION>(IsQuestion(opcode) ? opcode : nullptr).Question;
}

EFI_STRING_ID GetPromptStringId(const IfrOpcode* opcode) {
  return HasPrompt(opcode) ? ReadOpcode<EFI_IFR_TEXT>(opcode).Statement.Prompt : 0;
}

EFI_STRING_ID GetHelpStringId(const IfrOpcode* opcode) {
  return HasPrompt(opcode) || IsOpcode(opcode, EFI_IFR_TEXT_OP) ? ReadOpcode<EFI_IFR_TEXT>(opcode).Statement.Help : 0;
}

EFI_STRING_ID GetTitleStringId(const IfrOpcode* opcode) {
  if (IsOpcode(opcode, EFI_IFR_FORM_SET_OP)) return ReadOpcode<EFI_IFR_FORM_SET>(opcode).FormSetTitle;
  if (IsOpcode(opcode, EFI_IFR_FORM_OP)) return ReadOpcode<EFI_IFR_FORM>(opcode).FormTitle;
  if (IsOpcode(opcode, EFI_IFR_SUBTITLE_OP)) return ReadOpcode<EFI_IFR_SUBTITLE>(opcode).Statement.Prompt;
  return 0;
}

uint64_t GetQuestionMinimum(const IfrOpcode* opcode) {
  if (IsOpcode(opcode, EFI_IFR_PASSWORD_OP)) return ReadOpcode<EFI_IFR_PASSWORD>(opcode).MinSize;
  if (IsOpcode(opcode, EFI_IFR_STRING_OP)) return ReadOpcode<EFI_IFR_STRING>(opcode).MinSize;
  return NumericLimit(opcode, Limit::Minimum);
}

uint64_t GetQuestionMaximum(const IfrOpcode* opcode) {
  if (IsOpcode(opcode, EFI_IFR_PASSWORD_OP)) return ReadOpcode<EFI_IFR_PASSWORD>(opcode).MaxSize;
  if (IsOpcode(opcode, EFI_IFR_STRING_OP)) return ReadOpcode<EFI_IFR_STRING>(opcode).MaxSize;
  return NumericLimit(opcode, Limit::Maximum);
}

uint64_t GetQuestionStep(const IfrOpcode* opcode) { return NumericLimit(opcode, Limit::Step); }

uint16_t GetQuestionWidth(const IfrOpcode* opcode) {
  if (!opcode) return 0;
  switch (opcode->OpCode) {
    case EFI_IFR_ONE_OF_OP:
    case EFI_IFR_NUMERIC_OP: return NumberWidth(opcode);
    case EFI_IFR_CHECKBOX_OP: return sizeof(BOOLEAN);
    case EFI_IFR_PASSWORD_OP:
    case EFI_IFR_STRING_OP:
      return std::min<uint64_t>(GetQuestionMaximum(opcode), UINT16_MAX / sizeof(CHAR16)) * sizeof(CHAR16);
    case EFI_IFR_DATE_OP: return sizeof(EFI_HII_DATE);
    case EFI_IFR_TIME_OP: return sizeof(EFI_HII_TIME);
    default: return 0;
  }
}

uint16_t GetQuestionOffset(const ControlRecord& control) {
  const VariableRecord* variable = FindVariable(control.variableIndex);
  if (variable && (variable->flags & (kVariableNameValue | kVariablePrivate))) return 0;
  return GetQuestionHeader(control.opcode).VarStoreInfo;
}

std::optional<uint16_t> GetEnclosingEqIdValue(const IfrOpcode* condition, const IfrOpcode* opcode) {
  if (!IsOpcode(condition, EFI_IFR_SUPPRESS_IF_OP)) return std::nullopt;
  const IfrOpcode* last = condition;
  for (const IfrOpcode* inner : OpcodesInScope(condition)) {
    if (inner == opcode) {
      const IfrOpcode* test = FindInScope(last, EFI_IFR_EQ_ID_VAL_OP);
      if (!test) break;
      return uint16_t{ReadOpcode<EFI_IFR_EQ_ID_VAL>(test).Value};
    }
    if (inner->OpCode == EFI_IFR_SUPPRESS_IF_OP) last = inner;
  }
  return std::nullopt;
}

uint16_t GetIfrTypeWidth(uint8_t type) {
  if (type <= EFI_IFR_TYPE_NUM_SIZE_64) return 1 << type;
  switch (type) {
    case EFI_IFR_TYPE_BOOLEAN: return sizeof(BOOLEAN);
    case EFI_IFR_TYPE_TIME: return sizeof(EFI_HII_TIME);
    case EFI_IFR_TYPE_DATE: return sizeof(EFI_HII_DATE);
    case EFI_IFR_TYPE_STRING: return sizeof(EFI_STRING_ID);
    default: return 0;
  }
}

std::span<const uint8_t> GetIfrValueBytes(uint8_t type, std::span<const uint8_t> value) {
  if (type == EFI_IFR_TYPE_BUFFER) return value;
  const size_t width = type == EFI_IFR_TYPE_REF ? sizeof(EFI_HII_REF) : GetIfrTypeWidth(type);
  return value.first(std::min(width, value.size()));
}

uint16_t CopyIfrValue(uint8_t type, std::span<const uint8_t> value, std::span<uint8_t> destination) {
  const size_t width = std::min(GetIfrValueBytes(type, value).size(), destination.size());
  if (!destination.empty()) destination[0] = 0;
  std::copy_n(value.begin(), width, destination.begin());
  return width;
}
