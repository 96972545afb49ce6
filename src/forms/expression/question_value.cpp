#include "forms/expression/question_value.h"

#include "forms/expression/question_index.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/variable_cache.h"

namespace {

UINTN NumberWidth(const ControlRecord& control) {
  return std::min<UINTN>(GetQuestionWidth(control.opcode), sizeof(IfrValue::payload));
}

// A variable that does not exist yet reads as 0.
uint64_t CachedNumber(const ControlRecord& control) {
  uint64_t number = 0;
  const UINTN width = NumberWidth(control);
  if (width > 0)
    IgnoreStatus(GetVariableValue(control.variableIndex, GetQuestionOffset(control), width, &number),
                 "a failed read leaves the zero the buffer was filled with");
  return number;
}

[[nodiscard]] EFI_STATUS GetCachedText(const ControlRecord& control, IfrValue& value) {
  const UINTN width = GetQuestionWidth(control.opcode);
  const auto text = PoolString(width / sizeof(CHAR16));
  if (!text) return EFI_OUT_OF_RESOURCES;
  IgnoreStatus(GetVariableValue(control.variableIndex, GetQuestionOffset(control), width, text.get()),
               "a failed read leaves the zero the buffer was filled with");
  if (*text == 0) return EFI_NOT_STARTED;
  value = IfrValue::String(AddStringAllLanguages(control.handle, text.get()));
  return EFI_SUCCESS;
}

// The records of a question's checks follow it on the page.
const ControlRecord* OwnerOfCheck(const FoundControl& check) {
  const auto controls = PageControls(*check.page);
  for (size_t index = check.index; index-- > 0;) {
    if (!controls[index]->IsCheck()) return controls[index];
  }
  return nullptr;
}

}  // namespace

[[nodiscard]] EFI_STATUS GetQuestionValue(EFI_QUESTION_ID id, uint16_t pageIndex, IfrValue& value,
                                          const IfrOpcode* check) {
  const FoundControl found = FindQuestion(pageIndex, id, check);
  const ControlRecord* question = found.control;
  if (!question) return found.status;
  if (question->IsCheck()) {
    question = FindInScope(question->condition, EFI_IFR_THIS_OP) ? OwnerOfCheck(found) : nullptr;
    if (!question) return EFI_UNSUPPORTED;
    if (question->type == ControlType::String) return GetCachedText(*question, value);
  }
  value.payload = CachedNumber(*question);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS SetQuestionValue(EFI_QUESTION_ID id, uint16_t pageIndex, const IfrValue& value) {
  const FoundControl found = FindQuestion(pageIndex, id);
  if (!found.control) return found.status;
  const ControlRecord& question = *found.control;
  const UINTN width = NumberWidth(question);
  if (width == 0) return EFI_INVALID_PARAMETER;
  return SetVariableValue(question.variableIndex, GetQuestionOffset(question), width, &value.payload);
}

[[nodiscard]] EFI_STATUS FindPageByFormsetGuid(const EFI_GUID& guid, uint16_t& pageId) {
  for (const PageRecord* page : Pages()) {
    if (!page->IsPresent() || FormsetOf(*page).guid != guid) continue;
    pageId = page->pageId;
    return EFI_SUCCESS;
  }
  return EFI_INVALID_PARAMETER;
}
