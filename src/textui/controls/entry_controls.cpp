// Values typed into a popup: strings and passwords.
#include <algorithm>

#include "engine/hooks.h"
#include "engine/passwords/hdd_security.h"
#include "engine/passwords/passwords.h"
#include "forms/ifr/opcode_fields.h"
#include "forms/questions/callbacks.h"
#include "forms/questions/question_helpers.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/variable_cache.h"
#include "forms/variables/variable_index.h"
#include "lib/status_codes.h"
#include "lib/text.h"
#include "platform/efi/console.h"
#include "platform/efi/system.h"
#include "textui/controls/control_drawing.h"
#include "textui/objects/popup_edit_box.h"
#include "textui/setup/setup_objects.h"
#include "textui/text_drawing.h"
#include "textui/text_layout.h"
#include "textui/text_screen.h"

namespace {

constexpr EFI_STRING_ID kEnterCurrentPassword = 67;
constexpr EFI_STRING_ID kCreateNewPassword = 68;
constexpr EFI_STRING_ID kConfirmNewPassword = 69;

struct BoxAnswer {
  bool answered = false;
  bool accepted = false;
};

[[nodiscard]] EFI_STATUS OnBoxAnswer(void* context, RootObject&, const CallbackData* data) {
  *static_cast<BoxAnswer*>(context) = {.answered = true, .accepted = data != nullptr};
  return EFI_SUCCESS;
}

void PlaceCursorBehindText(const PopupEditBox& box) {
  const UINTN length = std::min<UINTN>(StrLength(box.Text()), box.width > 2 ? box.width - 3 : 0);
  if (gST && gST->ConOut) {
    IgnoreStatus(gST->ConOut->SetCursorPosition(gST->ConOut, box.column + 1 + length, box.row + box.height - 2),
                 "the console shows what it can");
  }
}

ActionObject* LoopAction() {
  if (RunningApplication && RunningApplication->action) return RunningApplication->action;
  return CurrentAction;
}

// The typed text, or null for Esc. EFI_OUT_OF_RESOURCES goes to `status`.
SecretString RunEditBox(const ControlRecord& record, EditMode mode, EFI_STRING_ID title, const CHAR16* text,
                        EFI_STATUS& status) {
  status = EFI_SUCCESS;
  auto box = MakeObject<PopupEditBox>();
  if (box)
    IgnoreStatus(box->SetText(text), "a text object that cannot lay itself out or draw leaves the screen as it was");
  if (!box || EFI_ERROR(box->Initialize(record))) {
    status = EFI_OUT_OF_RESOURCES;
    return nullptr;
  }
  LogIfFailed(box->SetMode(mode), u"SetMode");
  if (title) box->title = GetHiiString(kEngineStrings, title);
  BoxAnswer answer;
  CallbackData data{ObjectCallbackKind::ValueChanged};
  IgnoreStatus(box->SetCallback(&answer, OnBoxAnswer, &data),
               "a text object's callback and focus are plain fields, set whatever the result");
  std::optional<ActionScope> ownAction;
  ActionObject* action = LoopAction();
  if (!action) action = &*ownAction.emplace();
  IgnoreStatus(action->Clear(), "a text object's callback and focus are plain fields, set whatever the result");
  while (!answer.answered) {
    IgnoreStatus(box->Draw(), "a text object that cannot lay itself out or draw leaves the screen as it was");
    FlushTextScreen();
    PlaceCursorBehindText(*box);
    if (EFI_ERROR(action->Get())) continue;
    IgnoreStatus(box->HandleInput(*action), "a key that the object declines is dropped: nothing else here takes it");
    IgnoreStatus(action->Clear(), "a text object's callback and focus are plain fields, set whatever the result");
  }
  if (!answer.accepted) return nullptr;
  SecretString typed{DuplicateString(box->Text()).release()};
  if (!typed) status = EFI_OUT_OF_RESOURCES;
  return typed;
}

void DrawWrappedPrompt(SetupControl& control, const CHAR16* prompt, UINTN promptWidth) {
  const uint8_t attribute =
      control.focus ? control.focusForeground | control.focusBackground : control.foreground | control.background;
  DrawTextInCell(control.column, control.row, promptWidth, control.height, prompt, attribute);
}

// Strings

[[nodiscard]] EFI_STATUS StringControlInitialize(StringControl& string, const ControlRecord& record) {
  if (const EFI_STATUS status = SetupControl::Class.Initialize(string, record); EFI_ERROR(status)) return status;
  if (!string.maxLength) string.maxLength = GetQuestionWidth(record.opcode) / sizeof(CHAR16);
  if (!string.value.Resize(string.maxLength + 1) || !string.previous.Resize(string.maxLength + 1)) {
    return EFI_OUT_OF_RESOURCES;
  }
  IgnoreStatus(CopyVariableBytes(kReadBytes, *VariableCache, record.variableIndex, GetQuestionOffset(record),
                                 {reinterpret_cast<uint8_t*>(string.value.data()), string.maxLength * sizeof(CHAR16)}),
               "a failed read leaves the value that was set before it");
  string.value.back() = 0;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS StringControlSetSize(StringControl& string, uint16_t width, uint16_t height) {
  IgnoreStatus(ControlBase::Class.SetSize(string, width, height),
               "a text object that cannot lay itself out or draw leaves the screen as it was");
  const int room = static_cast<int>(width) - string.labelColumn - 2;
  string.displayWidth = std::max(std::min<int>(string.maxLength, room), 0);
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS StringControlDraw(StringControl& string) {
  const auto foreground = ShownForeground(string, string.foreground);
  if (!foreground) return EFI_UNSUPPORTED;
  DrawLabelPrompt(string, *foreground);
  const uint8_t background = string.focus ? string.focusBackground : string.background;
  if (string.width > string.labelColumn) {
    const uint8_t attribute = (*foreground == EFI_DARKGRAY ? EFI_DARKGRAY
                               : string.focus              ? string.focusForeground
                                                           : string.foreground) |
                              background;
    DrawTextInCell(string.column + string.labelColumn, string.row, string.width - string.labelColumn, string.height,
                   string.value.data(), attribute);
  }
  return DrawResult(string);
}

void RestoreString(StringControl& string) {
  std::copy(string.previous.begin(), string.previous.end(), string.value.begin());
}

[[nodiscard]] EFI_STATUS EnterString(StringControl& string) {
  const ControlRecord record = string.record;
  string.editing = true;
  EFI_STATUS status = EFI_SUCCESS;
  const SecretString typed = RunEditBox(record, EditMode::Plain, 0, string.value.data(), status);
  string.editing = false;
  if (!typed) return status;
  const size_t length = StrLength(typed.get());
  if (length < GetQuestionMinimum(record.opcode) || length > GetQuestionMaximum(record.opcode)) {
    ShowEngineNotice(EngineMessage::InvalidInputRange);
    return EFI_ABORTED;
  }
  std::copy(string.value.begin(), string.value.end(), string.previous.begin());
  std::fill(string.value.begin(), string.value.end(), 0);
  std::copy_n(typed.get(), std::min<size_t>(length, string.maxLength), string.value.begin());
  SaveControlOldValue(&record);
  if (string.callbackData) {
    *string.callbackData = {.kind = ObjectCallbackKind::ValueChanged,
                            .variableIndex = record.variableIndex,
                            .offset = GetQuestionOffset(record),
                            .width = GetQuestionWidth(record.opcode),
                            .value = string.value.data()};
  }
  IgnoreStatus(string.Report(string.callbackData), "what the owner made of the report is its own affair");
  if (!record.IsInteractive()) return EFI_SUCCESS;
  if (!EFI_ERROR(CallControlCallback(record, record.questionId, CallbackKind::Change))) return EFI_SUCCESS;
  auto* found = static_cast<StringControl*>(FindControlOnCurrentPage(record.handle, record.type, record.questionId));
  if (found) RestoreString(*found);
  return EFI_ABORTED;
}

[[nodiscard]] EFI_STATUS StringControlHandleInput(StringControl& string, InputAction& action) {
  if (action.kind == InputKind::Tick) return CountRefreshDown(string);
  if (!AcceptsInput(string) || !IsActivation(string, action)) return EFI_UNSUPPORTED;
  return EnterString(string);
}

[[nodiscard]] EFI_STATUS StringControlGetHeight(StringControl& string, const FrameExtent*, uint16_t& lines) {
  lines = 1;
  if (string.width > string.labelColumn) WrapTextToWidth(string.value.data(), string.width - string.labelColumn, lines);
  lines = std::max<uint16_t>(lines, 1);
  return EFI_SUCCESS;
}

// Passwords

bool UpperCases(const ControlRecord& record) {
  return record.variableIndex == VARIDX_ENGINE_SETTINGS || record.variableIndex == VARIDX_HDD_SECURITY;
}

bool IsDrivePassword(const ControlRecord& record) { return record.variableIndex == VARIDX_HDD_SECURITY; }

UINTN PasswordBytes(const ControlRecord& record) { return 2 * GetQuestionMaximum(record.opcode); }

SecretString AskPassword(const ControlRecord& record, EFI_STRING_ID title, EFI_STATUS& status) {
  SecretString typed = RunEditBox(record, EditMode::Masked, title, nullptr, status);
  if (typed && UpperCases(record)) UpperCaseAscii(typed.get(), StrLength(typed.get()));
  return typed;
}

// Whether the typed password is the stored one.
bool MatchesStored(const ControlRecord& record, const CHAR16* typed) {
  const UINTN bytes = PasswordBytes(record);
  Vector<CHAR16> stored, given;
  if (!stored.Resize(bytes / sizeof(CHAR16) + 1) || !given.Resize(bytes / sizeof(CHAR16) + 1)) return false;
  IgnoreStatus(CopyVariableBytes(kReadBytes, *VariableCache, record.variableIndex, GetQuestionOffset(record),
                                 {reinterpret_cast<uint8_t*>(stored.data()), bytes}),
               "a failed read leaves the value that was set before it");
  std::copy_n(typed, std::min<size_t>(StrLength(typed), bytes / sizeof(CHAR16)), given.begin());
  if (IsEncodedPasswordQuestion(record)) HookEncodePassword(given.data(), bytes);
  const bool same = CompareBytes(stored.data(), given.data(), bytes) == 0;
  WipeBytes(stored.data(), stored.size() * sizeof(CHAR16));
  WipeBytes(given.data(), given.size() * sizeof(CHAR16));
  return same;
}

// False when the entry ends here.
bool CheckCurrentPassword(const ControlRecord& record, EFI_STATUS& status) {
  const bool drive = IsDrivePassword(record);
  const bool isSet =
      drive ? !EFI_ERROR(HddPasswordControlCheck(record.opcode, nullptr, false)) : IsPasswordControlSet(record);
  if (!isSet) return true;
  const SecretString current = AskPassword(record, kEnterCurrentPassword, status);
  if (!current) return false;
  const bool right = drive ? !EFI_ERROR(HddPasswordControlCheck(record.opcode, current.get(), true))
                           : MatchesStored(record, current.get());
  if (!right) ShowEngineNotice(EngineMessage::InvalidPassword);
  return right;
}

bool ConfirmClearing(const ControlRecord& record) {
  if (IsDrivePassword(record) || !IsPasswordControlSet(record)) return false;
  return ShowMessageBoxFromDescriptor(GetEngineMessage(EngineMessage::ClearOldPassword), kBoxYesNo) == 0;
}

// Null when the entry ends; an empty text clears the password.
SecretString AskNewPassword(const ControlRecord& record, EFI_STATUS& status) {
  for (;;) {
    SecretString typed = AskPassword(record, kCreateNewPassword, status);
    if (!typed) return nullptr;
    const size_t length = StrLength(typed.get());
    if (length == 0 && IsPasswordControlSet(record) && !IsDrivePassword(record)) {
      if (ConfirmClearing(record)) return typed;
      continue;
    }
    if (length > 0 && (length < GetQuestionMinimum(record.opcode) || length > GetQuestionMaximum(record.opcode))) {
      ShowEngineNotice(EngineMessage::InvalidInputRange);
      return nullptr;
    }
    if (length == 0 && !IsDrivePassword(record)) return typed;
    const SecretString again = AskPassword(record, kConfirmNewPassword, status);
    if (!again) return nullptr;
    if (StrLength(again.get()) == length && CompareBytes(again.get(), typed.get(), length * sizeof(CHAR16)) == 0) {
      return typed;
    }
    ShowEngineNotice(EngineMessage::InvalidPassword);
    return nullptr;
  }
}

[[nodiscard]] EFI_STATUS EnterPassword(PasswordControl& password) {
  const ControlRecord record = password.record;
  EFI_STATUS status = EFI_SUCCESS;
  password.editing = true;
  const ScopeExit done([&] { password.editing = false; });
  if (!CheckCurrentPassword(record, status)) return status;
  SecretString typed = AskNewPassword(record, status);
  if (!typed) return status;
  auto copy = DuplicateString(typed.get());
  if (!copy) return EFI_OUT_OF_RESOURCES;
  password.lastPassword.reset(copy.release());
  if (password.callbackData) {
    *password.callbackData = {.kind = ObjectCallbackKind::PasswordEntered,
                              .variableIndex = record.variableIndex,
                              .offset = GetQuestionOffset(record),
                              .width = static_cast<uint32_t>(PasswordBytes(record)),
                              .value = password.lastPassword.get()};
  }
  SaveControlOldString(&record, typed.get());
  SaveControlOldValue(&record);
  // A password that could not be stored is not reported as entered.
  const EFI_STATUS stored = password.Report(password.callbackData);
  if (EFI_ERROR(stored)) {
    password.lastPassword.reset();
    return stored;
  }
  if (record.IsInteractive())
    IgnoreStatus(CallControlCallback(record, record.questionId, CallbackKind::Change),
                 "the driver reports its own failures; the browser goes on as the standard has it");
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS PasswordControlDraw(PasswordControl& password) {
  const auto foreground = ShownForeground(password, password.foreground);
  if (!foreground) return EFI_UNSUPPORTED;
  const auto prompt = LoadPrompt(password);
  if (!prompt) return EFI_OUT_OF_RESOURCES;
  FillTextArea(password.column, password.row, password.width, password.height, password.Attribute());
  DrawWrappedPrompt(password, prompt.get(), password.width);
  return DrawResult(password);
}

[[nodiscard]] EFI_STATUS PasswordControlHandleInput(PasswordControl& password, InputAction& action) {
  if (!AcceptsInput(password) || !IsActivation(password, action)) return EFI_UNSUPPORTED;
  return EnterPassword(password);
}

[[nodiscard]] EFI_STATUS PasswordControlGetHeight(PasswordControl& password, const FrameExtent* frame,
                                                  uint16_t& lines) {
  const UINTN width = frame ? frame->width - 2 : password.width;
  const auto prompt = LoadPrompt(password);
  lines = 1;
  if (prompt) WrapTextToWidth(prompt.get(), width, lines);
  lines = std::max<uint16_t>(lines, 1);
  return EFI_SUCCESS;
}

void WipeLastPassword(PasswordControl& password) { password.lastPassword.reset(); }

}  // namespace

constinit StringControl::Methods StringControl::Class = [] {
  auto methods = InheritMethods<StringControl>();
  methods.Initialize = Method<StringControlInitialize>;
  methods.Draw = Method<StringControlDraw>;
  methods.HandleInput = Method<StringControlHandleInput>;
  methods.SetSize = Method<StringControlSetSize>;
  methods.GetHeight = Method<StringControlGetHeight>;
  return methods;
}();

constinit PasswordControl::Methods PasswordControl::Class = [] {
  auto methods = InheritMethods<PasswordControl>();
  methods.Destroy = DestroyObject<PasswordControl, WipeLastPassword>;
  methods.Draw = Method<PasswordControlDraw>;
  methods.HandleInput = Method<PasswordControlHandleInput>;
  methods.GetHeight = Method<PasswordControlGetHeight>;
  return methods;
}();
