#include "forms/questions/callback_value.h"

#include "engine/hook_calls.h"
#include "forms/questions/question_helpers.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/variable_cache.h"

namespace {

struct QuestionType {
  uint8_t opcode;
  uint8_t type;
};

// One-ofs and numerics carry their type in their flags.
constexpr QuestionType kQuestionTypes[] = {
    {EFI_IFR_CHECKBOX_OP, EFI_IFR_TYPE_BOOLEAN}, {EFI_IFR_PASSWORD_OP, EFI_IFR_TYPE_STRING},
    {EFI_IFR_STRING_OP, EFI_IFR_TYPE_STRING},    {EFI_IFR_ACTION_OP, EFI_IFR_TYPE_OTHER},
    {EFI_IFR_REF_OP, EFI_IFR_TYPE_REF},          {EFI_IFR_DATE_OP, EFI_IFR_TYPE_DATE},
    {EFI_IFR_TIME_OP, EFI_IFR_TYPE_TIME},        {EFI_IFR_ORDERED_LIST_OP, EFI_IFR_TYPE_BUFFER},
};

}  // namespace

FieldBytes::FieldBytes(const StoredField& field) : field_(field) {
  const size_t size = field.width + sizeof(EFI_IFR_TYPE_VALUE);
  bytes_ = {PoolArray<uint8_t>(size).release(), Wiper{size}};
}

void FieldBytes::Wiper::operator()(uint8_t* bytes) const {
  WipeBytes(bytes, size);
  PoolFree(bytes);
}

FieldBytes FieldBytes::Copy() const {
  if (!bytes_) return {};
  FieldBytes copy(field_);
  if (copy) memcpy(copy.bytes_.get(), bytes_.get(), field_.width + sizeof(EFI_IFR_TYPE_VALUE));
  return copy;
}

void FieldBytes::SetText(const CHAR16* text) {
  WipeBytes(bytes_.get(), field_.width);
  StrCopy({Text(), field_.width / sizeof(CHAR16) + 1}, text);
}

EFI_STATUS FieldBytes::ReadFromCache() {
  return GetVariableValue(field_.variable, field_.offset, field_.width, bytes_.get());
}

EFI_STATUS FieldBytes::WriteToCache() const {
  return SetVariableValue(field_.variable, field_.offset, field_.width, bytes_.get());
}

CallbackValue::~CallbackValue() {
  if (IsPassword() && addedString_ != kNoString) UpdateStringAllLanguages(control_.handle, addedString_, u"");
}

std::optional<uint8_t> CallbackValue::Type() const {
  const IfrOpcode* opcode = control_.opcode;
  if (IsOpcode(opcode, EFI_IFR_ONE_OF_OP) || IsOpcode(opcode, EFI_IFR_NUMERIC_OP)) {
    return ReadOpcode<EFI_IFR_NUMERIC>(opcode).Flags & EFI_IFR_NUMERIC_SIZE;
  }
  for (const QuestionType& entry : kQuestionTypes) {
    if (IsOpcode(opcode, entry.opcode)) return entry.type;
  }
  return std::nullopt;
}

EFI_STATUS CallbackValue::Load(const StoredField& field, FieldBytes typed) {
  if (IsOpcode(control_.opcode, EFI_IFR_REF_OP)) return EFI_SUCCESS;
  if (IsOpcode(control_.opcode, EFI_IFR_ACTION_OP)) {
    reference_.string = ReadOpcode<EFI_IFR_ACTION>(control_.opcode).QuestionConfig;
    return EFI_SUCCESS;
  }

  plainText_ = IsPassword() && typed && typed.Field() == field;
  bytes_ = plainText_ ? std::move(typed) : FieldBytes(field);
  if (!bytes_) return EFI_OUT_OF_RESOURCES;
  const EFI_STATUS status = plainText_ ? EFI_SUCCESS : bytes_.ReadFromCache();
  if (EFI_ERROR(status) || !IsText()) return status;

  addedString_ = AddStringAllLanguages(control_.handle, bytes_.Text());
  reference_.string = addedString_;
  return EFI_SUCCESS;
}

// An unchanged text keeps its bytes, since an encoded password may go on behind a zero. So does one that is missing.
void CallbackValue::TakeReturnedText() {
  const SecretString text{GetHiiString(control_.handle, reference_.string).release()};
  if (!text || StrEqual(text.get(), bytes_.Text())) return;
  bytes_.SetText(text.get());
  plainText_ = true;
}

bool CallbackValue::KeepAsPassed() {
  passedReference_ = reference_;
  passedPlainText_ = plainText_;
  if (!bytes_) return true;
  passed_ = bytes_.Copy();
  return static_cast<bool>(passed_);
}

void CallbackValue::RestorePassed() {
  reference_ = passedReference_;
  plainText_ = passedPlainText_;
  textReturned_ = false;
  if (passed_) bytes_ = std::move(passed_);
}

void CallbackValue::Store() {
  if (!bytes_) return;
  if (IsText() && textReturned_) TakeReturnedText();
  if (plainText_ && IsPassword() && *bytes_.Text() != 0 && IsEncodedPasswordQuestion(control_)) {
    HookEncodePassword(bytes_.Text(), bytes_.Field().width);
  }
  bytes_.WriteToCache();
}
