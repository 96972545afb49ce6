#include "screens/dialogs/confirm_dialog.h"

#include "forms/screen_calls.h"
#include "forms/strings/hii_strings.h"
#include "gui/app/screen_calls.h"
#include "lib/text.h"
#include "platform/scope_exit.h"
#include "screens/core/styles.h"
#include "screens/dialogs/confirm_actions.h"
#include "screens/dialogs/dialog_frame.h"
#include "string_ids.h"

namespace {

constexpr ItemKey kMessage = 0x1100;
constexpr uint8_t kButtonsMask = 0x0F;

constexpr ITEM_TABLE_ENTRY kItems[] = {{kMessage, kDialogRoot, ItemType::Label}};
constexpr STYLE_ENTRY kStyles[] = {{kMessage, style::kBodyText, {{Attr::Width, kDialogBodyWidth}}}};

// Of the innermost question that is waiting.
constinit uint32_t gConfirmResult = kAnswerNo;

struct Question {
  const CHAR16* title;
  const CHAR16* message;
  uint8_t kind;
  CONFIRM_ACTION action;
};

PoolPtr<CHAR16> OwnString(EFI_STRING_ID id) {
  return id == 0 || id == kNoString ? nullptr : GetHiiString(kEngineStrings, id);
}

void OnConfirmOk(ITEM_RECORD& button, void*) {
  const auto action = static_cast<CONFIRM_ACTION>(button.data);
  if (action != CONFIRM_ACTION::Answer) return RunConfirmedAction(action);
  gConfirmResult = kAnswerYes;
  RefreshShownConditions();
  CloseDialog(button, nullptr);
}

void OnConfirmCancel(ITEM_RECORD& button, void*) {
  const auto action = static_cast<CONFIRM_ACTION>(button.data);
  action == CONFIRM_ACTION::Answer ? CloseDialog(button, nullptr) : RunCancelledAction(action);
}

void SetConfirmMessage(ITEM_NODE& dialog, const Question& question) {
  SetItemLabel(FindItemNode(&dialog, kDialogTitle), DuplicateString(question.title));
  SetItemLabel(FindItemNode(&dialog, kMessage), DuplicateString(question.message));
  for (const ItemKey key : {kDialogOk, kDialogCancel}) {
    if (ITEM_NODE* button = FindItemNode(&dialog, key)) button->record->data = static_cast<uint64_t>(question.action);
  }
}

Ref<ITEM_NODE> BuildConfirmDialog(const Question& question) {
  const int32_t bodyHeight = std::max(MeasureDialogText(question.message), kDialogBodyHeight);
  const bool yesNo = question.kind == kBoxYesNo;
  const DialogButton ok{yesNo ? STR_YES : STR_OK, OnConfirmOk};
  const DialogButton cancel{yesNo ? STR_NO : STR_CANCEL, OnConfirmCancel};
  const Ref<ITEM_NODE> dialog = BuildDialog({.body = kItems,
                                             .styles = kStyles,
                                             .bodyHeight = bodyHeight,
                                             .ok = ok,
                                             .cancel = question.kind == kBoxOk ? DialogButton() : cancel});
  if (dialog) SetConfirmMessage(*dialog, question);
  return dialog;
}

uint32_t Ask(const CHAR16* title, const CHAR16* message, uint8_t kind) {
  const ScopedValue result(gConfirmResult, kAnswerNo);
  RunDialog(BuildConfirmDialog({title, message, static_cast<uint8_t>(kind & kButtonsMask), CONFIRM_ACTION::Answer}));
  return gConfirmResult;
}

}  // namespace

void ShowConfirmDialog(const MessageDescriptor& message, CONFIRM_ACTION action) {
  const PoolPtr<CHAR16> title = OwnString(message.title), text = OwnString(message.message);
  const Ref<ITEM_NODE> dialog = BuildConfirmDialog({title.get(), text.get(), kBoxOkCancel, action});
  dialog ? ShowDialog(dialog) : ShowPageBehindDialog();
}

void ShowConfirmDialog(EngineMessage message, CONFIRM_ACTION action) {
  ShowConfirmDialog(GetEngineMessage(message), action);
}

void ConfirmSaveAndExit() { ShowConfirmDialog(EngineMessage::SaveAndExit, CONFIRM_ACTION::SaveAndExit); }

void ConfirmExitWithoutSaving() {
  ShowConfirmDialog(EngineMessage::ExitWithoutSaving, CONFIRM_ACTION::ExitWithoutSaving);
}

void ConfirmResetWithoutSaving() {
  ShowConfirmDialog(EngineMessage::ResetWithoutSaving, CONFIRM_ACTION::ResetWithoutSaving);
}

void ConfirmSaveValues() { ShowConfirmDialog(EngineMessage::SaveValues, CONFIRM_ACTION::Save); }

void ConfirmLoadPreviousValues() {
  ShowConfirmDialog(EngineMessage::LoadPreviousValues, CONFIRM_ACTION::LoadPreviousValues);
}

void ConfirmLoadDefaults() { ShowConfirmDialog(EngineMessage::LoadOptimizedDefaults, CONFIRM_ACTION::LoadDefaults); }

void ConfirmSaveUserDefaults() { ShowConfirmDialog(EngineMessage::SaveUserDefaults, CONFIRM_ACTION::SaveUserDefaults); }

void ConfirmRestoreUserDefaults() {
  ShowConfirmDialog(EngineMessage::RestoreUserDefaults, CONFIRM_ACTION::RestoreUserDefaults);
}

uint32_t RunConfirmDialog(const MessageDescriptor& message, uint8_t kind) {
  return Ask(OwnString(message.title).get(), OwnString(message.message).get(), kind);
}

[[nodiscard]] EFI_STATUS EFIAPI ShowMessageTexts(const CHAR16* title, const CHAR16* message, uint8_t type,
                                                 uint8_t* result) {
  const uint32_t answer = Ask(title, message, type);
  if (result) *result = static_cast<uint8_t>(answer);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ShowMessageTitleIdText(EFI_STRING_ID title, const CHAR16* message, uint8_t kind,
                                                uint8_t* answer) {
  return ShowMessageTexts(OwnString(title).get(), message, kind, answer);
}

[[nodiscard]] EFI_STATUS ShowMessageIds(EFI_STRING_ID title, EFI_STRING_ID message, uint8_t kind, uint8_t* answer) {
  return ShowMessageTitleIdText(title, OwnString(message).get(), kind, answer);
}
