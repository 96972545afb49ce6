// References to questions and rules.
#include "forms/expression/operators.h"
#include "forms/expression/question_index.h"
#include "forms/expression/question_value.h"
#include "forms/packages/ref_targets.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "lib/text.h"

namespace {

IfrValue ValueOnPage(Evaluation& evaluation, EFI_QUESTION_ID id, uint16_t page) {
  if (evaluation.Failed()) return {};
  IfrValue value = IfrValue::Number(0);
  const EFI_STATUS status = GetQuestionValue(id, page, value, evaluation.Check());
  return EFI_ERROR(status) ? evaluation.Fail(status) : value;
}

IfrValue ValueOf(Evaluation& evaluation, EFI_QUESTION_ID id) {
  return ValueOnPage(evaluation, id, evaluation.Control().pageId);
}

IfrValue AreEqual(Evaluation& evaluation, const IfrValue& a, const IfrValue& b) {
  const auto order = CompareIfrValues(a, b, evaluation.Control().handle);
  return order ? IfrValue::Boolean(*order == 0) : evaluation.Fail(EFI_INVALID_PARAMETER);
}

IfrValue EqualsConstant(Evaluation& evaluation, const IfrOpcode* opcode) {
  const auto fields = ReadOpcode<EFI_IFR_EQ_ID_VAL>(opcode);
  return AreEqual(evaluation, ValueOf(evaluation, fields.QuestionId), IfrValue::Number(fields.Value));
}

IfrValue EqualsQuestion(Evaluation& evaluation, const IfrOpcode* opcode) {
  const auto fields = ReadOpcode<EFI_IFR_EQ_ID_ID>(opcode);
  const IfrValue first = ValueOf(evaluation, fields.QuestionId1);
  return AreEqual(evaluation, first, ValueOf(evaluation, fields.QuestionId2));
}

IfrValue EqualsAnyOfList(Evaluation& evaluation, const IfrOpcode* opcode) {
  const auto fields = ReadOpcode<EFI_IFR_EQ_ID_VAL_LIST>(opcode);
  const auto value = static_cast<uint16_t>(ValueOf(evaluation, fields.QuestionId).payload);
  ByteReader list(OpcodeTail(opcode, sizeof(fields)));
  for (size_t left = fields.ListLength; left > 0 && list.Remaining() >= sizeof(value); --left) {
    if (list.Read<uint16_t>() == value) return IfrValue::Boolean(true);
  }
  return IfrValue::Boolean(false);
}

IfrValue ThisQuestion(Evaluation& evaluation, const IfrOpcode*) {
  return ValueOf(evaluation, evaluation.Control().questionId);
}

IfrValue NamedQuestion(Evaluation& evaluation, const IfrOpcode* opcode) {
  return ValueOf(evaluation, ReadOpcode<EFI_IFR_QUESTION_REF1>(opcode).QuestionId);
}

IfrValue ComputedQuestion(Evaluation& evaluation, const IfrOpcode*) { return ValueOf(evaluation, evaluation.PopId()); }

bool IsTopPageOfDevice(const PageRecord& page, const CHAR16* devicePath) {
  if (!page.IsPresent() || page.pageId == kRootPage || page.parentPageId != kRootPage) return false;
  const auto text = GetDevicePathText(GetPackageListDevicePath(page.handle));
  return text && StrEqual(text.get(), devicePath);
}

// The control's own page when no page matches. Fails when several do.
uint16_t PageOfDevice(Evaluation& evaluation, EFI_STRING_ID devicePath) {
  const auto text = devicePath != 0 ? GetHiiString(evaluation.Control().handle, devicePath) : nullptr;
  std::optional<uint16_t> match;
  for (const PageRecord* page : Pages()) {
    if (!text || !IsTopPageOfDevice(*page, text.get())) continue;
    if (match) evaluation.Fail(EFI_NOT_FOUND);
    match = page->pageId;
  }
  return match.value_or(evaluation.Control().pageId);
}

IfrValue ForeignQuestion(Evaluation& evaluation, const IfrOpcode* opcode) {
  const EFI_QUESTION_ID id = evaluation.PopId();
  const auto formset = ReadField<EFI_GUID>(opcode, offsetof(EFI_IFR_QUESTION_REF3, Guid));
  uint16_t page = 0;
  if (formset == EFI_GUID{} || EFI_ERROR(FindPageByFormsetGuid(formset, page))) {
    page = PageOfDevice(evaluation, ReadOpcode<EFI_IFR_QUESTION_REF3>(opcode).DevicePath);
  }
  return ValueOnPage(evaluation, id, page);
}

IfrValue Rule(Evaluation& evaluation, const IfrOpcode* opcode) {
  const FoundControl rule = FindRule(evaluation.Control().pageId, ReadOpcode<EFI_IFR_RULE_REF>(opcode).RuleId);
  if (!rule.control) return evaluation.Fail(EFI_ERROR(rule.status) ? rule.status : EFI_NOT_FOUND);
  return evaluation.EvaluateRule(rule.control->condition);
}

}  // namespace

constexpr OperatorTable kQuestionOperators = {
    {EFI_IFR_EQ_ID_VAL_OP, EqualsConstant},       {EFI_IFR_EQ_ID_ID_OP, EqualsQuestion},
    {EFI_IFR_EQ_ID_VAL_LIST_OP, EqualsAnyOfList}, {EFI_IFR_THIS_OP, ThisQuestion},
    {EFI_IFR_QUESTION_REF1_OP, NamedQuestion},    {EFI_IFR_QUESTION_REF2_OP, ComputedQuestion},
    {EFI_IFR_QUESTION_REF3_OP, ForeignQuestion},  {EFI_IFR_RULE_REF_OP, Rule},
};
