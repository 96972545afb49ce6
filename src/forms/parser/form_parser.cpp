#include "forms/parser/form_parser.h"

#include "forms/ifr/opcode_fields.h"
#include "forms/ifr/opcode_table.h"
#include "forms/ifr/reference.h"
#include "forms/parser/question_scope.h"

namespace {

constexpr OpcodeTable<ControlType> kControlTypes = {
    {EFI_IFR_REF_OP, ControlType::Reference},
    {EFI_IFR_TEXT_OP, ControlType::Text},
    {EFI_IFR_DATE_OP, ControlType::Date},
    {EFI_IFR_TIME_OP, ControlType::Time},
    {EFI_IFR_ONE_OF_OP, ControlType::OneOf},
    {EFI_IFR_SUBTITLE_OP, ControlType::Subtitle},
    {EFI_IFR_CHECKBOX_OP, ControlType::Checkbox},
    {EFI_IFR_NUMERIC_OP, ControlType::Numeric},
    {EFI_IFR_PASSWORD_OP, ControlType::Password},
    {EFI_IFR_ORDERED_LIST_OP, ControlType::OrderedList},
    {EFI_IFR_STRING_OP, ControlType::String},
    {EFI_IFR_ACTION_OP, ControlType::Action},
    {EFI_IFR_RESET_BUTTON_OP, ControlType::ResetButton},
    {EFI_IFR_RULE_OP, ControlType::Rule},
};

struct FormWalk {
  FormsetContext& formset;
  ParsedForm& form;
  bool isMap;
  OuterCondition condition{};
  bool locked = false;
  uint16_t scopeOpcodes = 0;
};

[[nodiscard]] EFI_STATUS Added(bool added) { return added ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES; }

ControlRecord NewHead(const FormWalk& walk, const IfrOpcode* opcode) {
  ControlRecord head{};
  head.handle = walk.formset.handle;
  head.type = ControlTypeOf(opcode);
  head.targetPageId = kNoPage;
  head.flags = kControlVisible | (walk.locked ? kControlReadOnly : 0);
  head.position = walk.form.controls.size();
  head.scopeOpcodesBefore = walk.scopeOpcodes;
  head.opcode = opcode;
  head.condition = walk.formset.condition ? walk.formset.condition : walk.condition.Get();
  return head;
}

ControlRecord* AddControl(FormWalk& walk, const ControlRecord& head) {
  ControlRecord* record = RuntimeTables().AddControlRecord(head, walk.formset.reuseRemoved);
  return record && walk.form.controls.Append(record) ? record : nullptr;
}

[[nodiscard]] EFI_STATUS AddChecks(FormWalk& walk, const IfrOpcode* question) {
  for (const IfrOpcode* opcode : OpcodesInScope(question)) {
    const bool inconsistent = opcode->OpCode == EFI_IFR_INCONSISTENT_IF_OP;
    if (!inconsistent && opcode->OpCode != EFI_IFR_NO_SUBMIT_IF_OP) continue;
    ControlRecord head = NewHead(walk, opcode);
    head.type = inconsistent ? ControlType::InconsistentIf : ControlType::NoSubmitIf;
    head.condition = std::exchange(head.opcode, nullptr);
    if (!AddControl(walk, head)) return EFI_OUT_OF_RESOURCES;
  }
  return EFI_SUCCESS;
}

bool AssignVariable(FormWalk& walk, const QuestionScope& scope, ControlRecord& head) {
  const uint16_t width = std::max(scope.storageWidth, scope.defaults.width);
  if (!IsQuestion(head.opcode) || (head.type == ControlType::Reference && width == 0)) return true;
  const auto index = walk.formset.varstores.GetQuestionVariableIndex(head.opcode, width);
  head.variableIndex = index.value_or(0);
  return index.has_value();
}

void Describe(ControlRecord& head, const QuestionScope& scope) {
  head.questionId = GetQuestionHeader(head.opcode).QuestionId;
  head.prompt = ReadOpcode<EFI_IFR_TEXT>(head.opcode).Statement.Prompt;
  head.help = GetHelpStringId(head.opcode);
  head.devicePath = scope.devicePath;
  head.flags |= scope.flags;
  head.valueWidth = head.valueWidthCopy = scope.defaults.width;
  head.furtherDefaultCount = scope.defaults.further.size();
  if (head.type == ControlType::Checkbox) head.type = GetCheckboxControlType(head);
  if (head.type == ControlType::Reference) head.targetQuestionId = ReadReference(head.opcode).questionId;
}

// A question, text or reset button, and the checks in its scope.
[[nodiscard]] EFI_STATUS OnControl(FormWalk& walk, const IfrOpcode* opcode) {
  ControlRecord head = NewHead(walk, opcode);
  QuestionScope scope;
  if (!ParseQuestionDefaults(head.handle, opcode, head.condition, scope)) return EFI_OUT_OF_RESOURCES;
  Describe(head, scope);
  if (walk.isMap && scope.hasReadWrite) head.flags |= kControlReadWrite;

  ControlRecord* record = AssignVariable(walk, scope, head) ? AddControl(walk, head) : nullptr;
  if (!record) return EFI_OUT_OF_RESOURCES;
  StoreDefaults(scope.defaults, *record);
  walk.scopeOpcodes += scope.opcodeCount;
  return scope.hasChecks ? AddChecks(walk, opcode) : EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS OnSubtitle(FormWalk& walk, const IfrOpcode* opcode) {
  ControlRecord head = NewHead(walk, opcode);
  head.prompt = GetTitleStringId(opcode);
  return Added(AddControl(walk, head));
}

[[nodiscard]] EFI_STATUS OnRule(FormWalk& walk, const IfrOpcode* opcode) {
  ControlRecord head = NewHead(walk, opcode);
  head.questionId = ReadOpcode<EFI_IFR_RULE>(opcode).RuleId;
  head.condition = NextOpcode(opcode);
  return Added(AddControl(walk, head));
}

[[nodiscard]] EFI_STATUS OnLocked(FormWalk& walk, const IfrOpcode* opcode) {
  walk.locked = true;
  return Added(AddControl(walk, NewHead(walk, opcode)));
}

[[nodiscard]] EFI_STATUS OnModalTag(FormWalk& walk, const IfrOpcode* opcode) {
  walk.form.page.flags |= kPageModal;
  return Added(AddControl(walk, NewHead(walk, opcode)));
}

[[nodiscard]] EFI_STATUS OnVarstore(FormWalk& walk, const IfrOpcode* opcode) {
  return walk.formset.varstores.ParseVarstoreOpcode(opcode);
}

constexpr OpcodeTable<StatusFunction<EFI_STATUS (*)(FormWalk&, const IfrOpcode*)>> kFormHandlers = {
    {EFI_IFR_ONE_OF_OP, OnControl},        {EFI_IFR_CHECKBOX_OP, OnControl},
    {EFI_IFR_NUMERIC_OP, OnControl},       {EFI_IFR_PASSWORD_OP, OnControl},
    {EFI_IFR_STRING_OP, OnControl},        {EFI_IFR_ORDERED_LIST_OP, OnControl},
    {EFI_IFR_DATE_OP, OnControl},          {EFI_IFR_TIME_OP, OnControl},
    {EFI_IFR_ACTION_OP, OnControl},        {EFI_IFR_REF_OP, OnControl},
    {EFI_IFR_RESET_BUTTON_OP, OnControl},  {EFI_IFR_TEXT_OP, OnControl},
    {EFI_IFR_SUBTITLE_OP, OnSubtitle},     {EFI_IFR_RULE_OP, OnRule},
    {EFI_IFR_LOCKED_OP, OnLocked},         {EFI_IFR_MODAL_TAG_OP, OnModalTag},
    {EFI_IFR_VARSTORE_OP, OnVarstore},     {EFI_IFR_VARSTORE_NAME_VALUE_OP, OnVarstore},
    {EFI_IFR_VARSTORE_EFI_OP, OnVarstore},
};

// A subtitle's scope holds further controls; that of any other control only describes it.
bool OwnsItsScope(const IfrOpcode* opcode) {
  const ControlType type = ControlTypeOf(opcode);
  return type != ControlType::None && type != ControlType::Subtitle;
}

}  // namespace

ControlType ControlTypeOf(const IfrOpcode* opcode) { return kControlTypes[opcode]; }

[[nodiscard]] EFI_STATUS ParseFormOpcodes(FormsetContext& formset, const IfrOpcode* formOpcode, ParsedForm& form) {
  FormWalk walk{formset, form, formOpcode->OpCode == EFI_IFR_FORM_MAP_OP};
  const IfrOpcode* end = ScopeEnd(formOpcode);
  const IfrOpcode* opcode = formOpcode->Scope ? NextOpcode(formOpcode) : end;
  while (opcode && opcode != end) {
    if (const auto handler = kFormHandlers[opcode]) {
      if (const EFI_STATUS status = handler(walk, opcode); EFI_ERROR(status)) return status;
    }
    if (OwnsItsScope(opcode)) {
      opcode = SkipScope(opcode);
    } else {
      walk.condition.Pass(opcode);
      opcode = NextOpcode(opcode);
    }
  }
  return EFI_SUCCESS;
}
