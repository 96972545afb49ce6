#include "screens/dialogs/password_dialog.h"

#include "forms/ifr/opcode_fields.h"
#include "gui/controls/editors/edit_box.h"
#include "screens/core/item_keys.h"
#include "screens/core/styles.h"
#include "screens/dialogs/confirm_actions.h"
#include "screens/dialogs/dialog_frame.h"
#include "screens/dialogs/password_change.h"
#include "string_ids.h"

namespace {

enum PasswordKey : ItemKey {
  kNewPrompt = 0x2009,
  kNewField = 0x2010,
  kConfirmPrompt = 0x2012,
  kConfirmField = 0x2013,
  kCurrentPrompt = item_keys::kPasswordDialog.first,
  kCurrentField = 0x2007,
};

// The item, not its control: the screens point it at the new one when a driver changes its forms.
constinit Global<WeakRef<ITEM_RECORD>> gQuestionItem;

const ControlRecord* BoundQuestion() {
  const ControlRecord* control = *gQuestionItem ? (*gQuestionItem)->control : nullptr;
  return control && control->handle && control->type == ControlType::Password ? control : nullptr;
}

// The fields

// The field appends the typed character, or takes the last one away on Backspace, unless this refuses it: it takes what
// the prompt at POST can take, printable ASCII.
void AppendPasswordChar(ITEM_RECORD&, void* data) {
  auto* character = static_cast<CHAR16*>(data);
  if (character && (*character < u' ' || *character > u'~')) *character = kPasswordCharRefused;
}

ItemData EmptyText(const ITEM_RECORD&) { return TextData(u""); }

ControlValue Limits(const ITEM_RECORD&) {
  const ControlRecord* question = BoundQuestion();
  return TextLimits{0, static_cast<uint16_t>(question ? GetQuestionMaximum(question->opcode) : 0)};
}

// The field holds the only copy, and wipes it when the dialog goes.
const CHAR16* TypedInto(ItemKey key) {
  const ITEM_NODE* field = FindItemNode(ShownDialog(), key);
  const auto* box = field ? static_cast<const CEditBox*>(field->Control()) : nullptr;
  return box ? box->GetTypedText() : u"";
}

constexpr ItemBehaviour kField{.key = AppendPasswordChar, .text = EmptyText, .value = Limits};

constexpr ITEM_TABLE_ENTRY kItems[] = {
    {kCurrentPrompt, kDialogRoot, ItemType::Label, STR_ENTER_CURRENT_PASSWORD},
    {kCurrentField, kDialogRoot, ItemType::EditBox, 0, kField, ValueKind::Password},
    {kNewPrompt, kDialogRoot, ItemType::Label, STR_CREATE_NEW_PASSWORD},
    {kNewField, kDialogRoot, ItemType::EditBox, 0, kField, ValueKind::Password},
    {kConfirmPrompt, kDialogRoot, ItemType::Label, STR_CONFIRM_NEW_PASSWORD},
    {kConfirmField, kDialogRoot, ItemType::EditBox, 0, kField, ValueKind::Password},
};
constexpr size_t kItemsOfCurrentRow = 2;

constexpr int32_t kFieldWidth = 280;
constexpr int32_t kFieldX = kDialogBodyWidth + 3 - kFieldWidth;  // its frame ends with the buttons
constexpr int32_t kRowPitch = 48;
constexpr int32_t kPromptDrop = 7;

constexpr auto kPromptStyle = style::Join(style::kBodyText, style::Of({{Attr::Width, kFieldX - theme::kGap}}));
constexpr auto kFieldStyle = style::Join(style::kEditBox, style::Of({{Attr::X, kFieldX}, {Attr::Width, kFieldWidth}}));

// The buttons

void ShowPageWithNewPassword() {
  DismissDialog();
  RefreshShownConditions();
  ShowPageBehindDialog();
}

PasswordResult ApplyPasswordDialog(const ControlRecord& question) {
  return ChangePassword(question, {TypedInto(kCurrentField), TypedInto(kNewField), TypedInto(kConfirmField)});
}

// The fields wipe what was typed as the dialog goes.
void ClearPasswordFields() { DismissDialog(); }

void OnPasswordOk(ITEM_RECORD& button, void*) {
  const ControlRecord* question = BoundQuestion();
  if (!question) return CloseDialog(button, nullptr);
  const PasswordResult result = ApplyPasswordDialog(*question);
  if (result != PasswordResult::Failed) ClearPasswordFields();
  switch (result) {
    case PasswordResult::Failed: return;
    case PasswordResult::Stored: return ShowPageWithNewPassword();
    case PasswordResult::ClearRequested:
      return ShowConfirmDialog(EngineMessage::ClearOldPassword, CONFIRM_ACTION::ClearPassword);
    case PasswordResult::Invalid:
      return ShowConfirmDialog(EngineMessage::InvalidPassword, CONFIRM_ACTION::RetryPassword);
    case PasswordResult::WrongCurrent:
      return ShowConfirmDialog({.title = STR_ERROR, .message = STR_WRONG_CURRENT_PASSWORD},
                               CONFIRM_ACTION::RetryPassword);
  }
}

void OnPasswordCancel(ITEM_RECORD& button, void* data) { CloseDialog(button, data); }

Ref<ITEM_NODE> BuildPasswordDialog(bool passwordSet) {
  const int32_t newY = passwordSet ? 2 * kRowPitch : kRowPitch * 3 / 2;
  const STYLE_ENTRY styles[] = {
      {kCurrentPrompt, kPromptStyle, {{Attr::Y, newY - kRowPitch + kPromptDrop}}},
      {kCurrentField, kFieldStyle, {{Attr::Y, newY - kRowPitch}}},
      {kNewPrompt, kPromptStyle, {{Attr::Y, newY + kPromptDrop}}},
      {kNewField, kFieldStyle, {{Attr::Y, newY}}},
      {kConfirmPrompt, kPromptStyle, {{Attr::Y, newY + kRowPitch + kPromptDrop}}},
      {kConfirmField, kFieldStyle, {{Attr::Y, newY + kRowPitch}}},
  };
  return BuildDialog({.title = STR_ENTER_PASSWORD,
                      .body = std::span(kItems).subspan(passwordSet ? 0 : kItemsOfCurrentRow),
                      .styles = styles,
                      .ok = {STR_OK, OnPasswordOk},
                      .cancel = {STR_CANCEL, OnPasswordCancel}});
}

// The fields take their limits from the question, and the dialog its rows from whether the question has a password.
void BindPasswordDialog(ITEM_RECORD& question) { *gQuestionItem = &question; }

}  // namespace

void ShowPasswordDialog(ITEM_RECORD& question) {
  BindPasswordDialog(question);
  RetryPasswordDialog();
}

void RetryPasswordDialog() {
  const ControlRecord* question = BoundQuestion();
  const Ref<ITEM_NODE> dialog = question ? BuildPasswordDialog(IsPasswordSet(*question)) : nullptr;
  dialog ? ShowDialog(dialog) : ShowPageBehindDialog();
}

void ClearPasswordOfDialog() {
  const ControlRecord* question = BoundQuestion();
  if (!question || ClearPassword(*question)) return ShowPageWithNewPassword();
  ShowConfirmDialog({.title = STR_ERROR, .message = STR_PASSWORD_NOT_CLEARED}, CONFIRM_ACTION::Notice);
}
