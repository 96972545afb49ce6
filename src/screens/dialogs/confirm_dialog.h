// The question that setup asks before it saves, discards, resets or loads defaults. Also its plain messages.
#pragma once

#include "platform/efi/hii.h"
#include "textui/message_calls.h"

// What Ok does. Unless something else is said, Cancel leads back to the current page.
enum class CONFIRM_ACTION : uint32_t {
  LaunchShell = 0,  // as does any unknown code; Cancel: the front page
  SaveAndExit = 1,
  ExitWithoutSaving = 2,
  Save = 3,
  LoadPreviousValues = 4,
  LoadDefaults = 5,
  SaveUserDefaults = 6,
  RestoreUserDefaults = 7,
  SaveAndReset = 9,
  ResetWithoutSaving = 10,
  WriteBootOrder = 15,  // Cancel: the boot page
  DiscardToFrontPage = 16,
  ClearPassword = 18,  // Cancel: the password dialog
  RetryPassword = 19,
  Notice = 20,
  NothingToChoose = 21,
  Answer = 22,            // of RunConfirmDialog
  LeaveBootOptions = 24,  // Cancel: the boot-option menu page
  LineLimit = 30,
};

// Shows the question and returns at once; the button that the user presses acts.
void ShowConfirmDialog(const MessageDescriptor& message, CONFIRM_ACTION action);
void ShowConfirmDialog(EngineMessage message, CONFIRM_ACTION action);

// ConfirmSaveAndExit, ConfirmExitWithoutSaving and ConfirmResetWithoutSaving are in forms/screen_calls.h.
void ConfirmSaveValues();
void ConfirmLoadPreviousValues();
void ConfirmLoadDefaults();
void ConfirmSaveUserDefaults();
void ConfirmRestoreUserDefaults();

// These wait. `kind` is kBoxOk, kBoxYesNo, or anything else for Ok and Cancel. Esc answers no, and so does a dialog
// for which memory is short. ShowMessageTexts is in gui/app/screen_calls.h.
inline constexpr uint32_t kAnswerYes = 0;
inline constexpr uint32_t kAnswerNo = 1;
uint32_t RunConfirmDialog(const MessageDescriptor& message, uint8_t kind);
EFI_STATUS ShowMessageIds(EFI_STRING_ID title, EFI_STRING_ID message, uint8_t kind, uint8_t* answer = nullptr);
EFI_STATUS ShowMessageTitleIdText(EFI_STRING_ID title, const CHAR16* message, uint8_t kind, uint8_t* answer = nullptr);
