#include "screens/dialogs/password_change.h"

#include "engine/passwords/hdd_security.h"
#include "engine/passwords/passwords.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/questions/callback_value.h"
#include "forms/questions/callbacks.h"
#include "forms/questions/question_helpers.h"
#include "forms/variables/variable_index.h"

namespace {

bool IsDrivePassword(const ControlRecord& question) { return question.variableIndex == VARIDX_HDD_SECURITY; }

// Our own passwords and those of drives know no lower case.
FieldBytes WorkingCopy(const ControlRecord& question, const CHAR16* typed) {
  FieldBytes copy(GetStoredField(question));
  if (!copy) return copy;
  copy.SetText(typed);
  if (question.variableIndex == VARIDX_ENGINE_SETTINGS || IsDrivePassword(question))
    UpperCaseAscii(copy.Text(), StrLength(copy.Text()));
  return copy;
}

FieldBytes StoredForm(const ControlRecord& question, const FieldBytes& password) {
  FieldBytes stored = WorkingCopy(question, password.Text());
  if (!stored || !IsEncodedPasswordQuestion(question)) return stored;
  const uint32_t width = stored.Field().width;
  const PoolPtr<CHAR16> encoded = EncodePassword(password.Text(), width);
  if (!encoded) return {};
  memcpy(stored.Text(), encoded.get(), width);
  WipeBytes(encoded.get(), width);
  return stored;
}

bool IsCurrentPassword(const ControlRecord& question, const FieldBytes& password) {
  if (IsDrivePassword(question)) return HddPasswordControlCheck(question.opcode, password.Text(), true) == EFI_SUCCESS;
  const FieldBytes typed = StoredForm(question, password);
  FieldBytes stored(password.Field());
  if (!typed || !stored || EFI_ERROR(stored.ReadFromCache())) return false;
  return memcmp(typed.Text(), stored.Text(), stored.Field().width) == 0;
}

bool HasAllowedLength(const ControlRecord& question, const CHAR16* password) {
  const size_t length = StrLength(password);
  return length >= GetQuestionMinimum(question.opcode) && length <= GetQuestionMaximum(question.opcode);
}

// A drive's password goes to the drive, and never into a variable.
EFI_STATUS WritePassword(const ControlRecord& question, const FieldBytes& password) {
  if (IsDrivePassword(question)) return HddPasswordControlSet(question, password.Text());
  const FieldBytes stored = StoredForm(question, password);
  return stored ? stored.WriteToCache() : EFI_OUT_OF_RESOURCES;
}

// A driver that refuses the new password has the old one put back, so the dialog must not say that it was stored.
bool DriverTakes(const ControlRecord& question) {
  if (!question.IsInteractive()) return true;
  const EFI_STATUS status = CallControlCallback(question, question.questionId, CallbackKind::Change);
  return !EFI_ERROR(status) || status == EFI_NOT_FOUND;
}

bool StorePassword(const ControlRecord& question, const FieldBytes& password) {
  SaveControlOldString(&question, password.Text());
  SaveControlOldValue(&question);
  bool stored = !EFI_ERROR(WritePassword(question, password));
  RefreshHddSecurityConfig();
  stored = stored && DriverTakes(question);
  SaveControlOldString(nullptr, nullptr);
  SaveControlOldValue(nullptr);
  return stored;
}

}  // namespace

bool IsPasswordSet(const ControlRecord& question) {
  if (IsDrivePassword(question)) return HddPasswordControlCheck(question.opcode, nullptr, false) == EFI_SUCCESS;
  return IsPasswordControlSet(question);
}

PasswordResult ChangePassword(const ControlRecord& question, const TypedPasswords& typed) {
  const FieldBytes current = WorkingCopy(question, typed.current);
  const FieldBytes next = WorkingCopy(question, typed.next);
  const FieldBytes confirmation = WorkingCopy(question, typed.confirmation);
  if (!current || !next || !confirmation) return PasswordResult::Failed;

  if (*current.Text()) {
    if (!IsCurrentPassword(question, current)) return PasswordResult::WrongCurrent;
    if (!*next.Text() && !*confirmation.Text() && !IsDrivePassword(question)) return PasswordResult::ClearRequested;
  } else if (IsPasswordSet(question)) {
    return PasswordResult::Invalid;
  }
  const bool same = std::u16string_view(next.Text()) == confirmation.Text();
  if (!same || !HasAllowedLength(question, next.Text())) return PasswordResult::Invalid;
  return StorePassword(question, next) ? PasswordResult::Stored : PasswordResult::Failed;
}

bool ClearPassword(const ControlRecord& question) {
  const FieldBytes empty(GetStoredField(question));
  return empty && StorePassword(question, empty);
}
