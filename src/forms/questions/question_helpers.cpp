#include "forms/questions/question_helpers.h"

#include "forms/config/varstore_access.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/ifr/option_list.h"
#include "forms/questions/callbacks.h"
#include "forms/questions/date_time.h"
#include "forms/questions/stored_field.h"
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/variable_cache.h"

namespace {

struct EncodedPasswordEntry {
  EFI_GUID formset;
  uint32_t questionId;
  bool encoded;
};

// Decides for single questions. This board needs no exception, so the one entry names no real formset.
constexpr EncodedPasswordEntry kEncodedPasswords[] = {{}};

bool HasStoredValue(const ControlRecord& control) {
  constexpr ControlType kTypes[] = {ControlType::Date,     ControlType::Time,   ControlType::OneOf,
                                    ControlType::Checkbox, ControlType::Switch, ControlType::Numeric,
                                    ControlType::Password, ControlType::String, ControlType::OrderedList};
  return std::find(std::begin(kTypes), std::end(kTypes), control.type) != std::end(kTypes);
}

bool IsClockQuestion(const ControlRecord& control) {
  return (control.type == ControlType::Date || control.type == ControlType::Time) && !IsDateTimeInVariable(control);
}

// Leaves `value` empty when the variable does not reach that far.
[[nodiscard]] EFI_STATUS ReadStoredField(const StoredField& field, Vector<uint8_t>& value) {
  const VariableRecord* record = FindVariable(field.variable);
  if (!record || field.width == 0) return EFI_SUCCESS;

  VarCacheEntry whole;
  ByteView bytes;
  if (UsesVariableServices(field.variable, *record) || (record->flags & kVariableCacheOnly)) {
    whole = ReadVariableByIndex(field.variable);
    if (FitsIn(field.offset, field.width, whole.size())) bytes = {&whole[field.offset], field.width};
  } else if (FitsIn(field.offset, field.width, record->size)) {
    if (!whole.Resize(field.width)) return EFI_OUT_OF_RESOURCES;
    const EFI_STATUS status = ExtractVarstoreData(*record, field.offset, whole);
    if (EFI_ERROR(status)) return status;
    bytes = whole;
  }
  return value.Assign(bytes) ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

bool IsCached(const StoredField& field, ByteView value) {
  const ByteView cached = VariableCache->Bytes(field.variable);
  return FitsIn(field.offset, field.width, cached.size()) &&
         std::equal(value.begin(), value.end(), cached.begin() + field.offset);
}

}  // namespace

uint16_t GetControlValueWidth(const ControlRecord& control) {
  if (control.type == ControlType::Text) return sizeof(EFI_STRING_ID);
  if (control.type == ControlType::OrderedList) return ReadOpcode<EFI_IFR_ORDERED_LIST>(control.opcode).MaxContainers;
  return HasStoredValue(control) ? GetQuestionWidth(control.opcode) : 0;
}

bool IsEncodedPasswordQuestion(const ControlRecord& control) {
  const PageRecord* page = FindPage(control.pageId);
  const EFI_QUESTION_ID id = GetQuestionHeader(control.opcode).QuestionId;
  for (const EncodedPasswordEntry& entry : kEncodedPasswords) {
    if (page && entry.questionId == id && entry.formset == FormsetOf(*page).guid) return entry.encoded;
  }
  return control.variableIndex == VARIDX_ENGINE_SETTINGS || control.variableIndex == VARIDX_HDD_SECURITY;
}

[[nodiscard]] EFI_STATUS FindControlIndexByQuestionId(uint32_t pageIndex, uint32_t questionId, uint32_t& controlIndex) {
  const PageRecord* page = FindPage(pageIndex);
  if (!page) return EFI_NOT_FOUND;
  const auto controls = PageControls(*page);
  const auto found = std::find_if(controls.begin(), controls.end(), [questionId](const ControlRecord* control) {
    return IsQuestion(control->opcode) && GetQuestionHeader(control->opcode).QuestionId == questionId;
  });
  if (found == controls.end()) return EFI_NOT_FOUND;
  controlIndex = found - controls.begin();
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS RefreshControlValue(const ControlRecord& control) {
  if (!HasStoredValue(control)) return EFI_UNSUPPORTED;
  if (IsClockQuestion(control)) return EFI_SUCCESS;

  QuestionOptions list;
  EFI_STATUS status = control.type == ControlType::OrderedList ? GetOptionList(control, list) : EFI_SUCCESS;
  const StoredField field = GetStoredField(control, list.options.size());
  Vector<uint8_t> stored;
  if (!EFI_ERROR(status)) status = ReadStoredField(field, stored);
  if (stored.empty()) return status;

  if (!IsCached(field, stored))
    return CopyVariableBytes(kWriteBytes, *VariableCache, field.variable, field.offset, stored);
  if (!control.IsInteractive()) return EFI_SUCCESS;
  return CallControlCallback(control, control.questionId, CallbackKind::Retrieve);
}

[[nodiscard]] EFI_STATUS RouteActionConfig(const ControlRecord* control) {
  if (!control || !control->opcode) return EFI_UNSUPPORTED;
  const auto action = ReadOpcode<EFI_IFR_ACTION>(control->opcode);
  if (action.Header.OpCode != EFI_IFR_ACTION_OP || action.Header.Length != sizeof(action)) return EFI_SUCCESS;
  const auto text = action.QuestionConfig != 0 ? GetHiiString(control->handle, action.QuestionConfig) : nullptr;
  return text && *text != 0 ? RouteConfiguration(text.get()) : EFI_SUCCESS;
}

void SetStringAllLanguagesNoText(EFI_HII_HANDLE handle, EFI_STRING_ID id) {
  UpdateStringAllLanguages(handle, id, nullptr);
}
