#include <algorithm>

#include "forms/strings/hii_strings.h"
#include "lib/text.h"
#include "platform/global.h"
#include "string_ids.h"
#include "textui/boxes/boxes.h"
#include "textui/boxes/timed_box.h"
#include "textui/objects/popup_selection_list.h"

namespace {

constexpr uint16_t kMostCustomButtons = 4;

// A box reads its texts through string ids, so each kind of box has two strings that it writes the caller's texts into.
constinit MessageDescriptor gMessageStrings;
constinit MessageDescriptor gExtendedStrings;
constinit MessageDescriptor gInfoStrings;
constinit MessageDescriptor gProgressStrings{.title = STR_PROGRESS_TITLE, .message = STR_PROGRESS_MESSAGE};

constinit Global<TimedBox> gInfoBox;

void EFIAPI InfoBoxTimeoutNotify(EFI_EVENT timer, void*) { gInfoBox->CloseUncovered(timer); }

MessageDescriptor StoreTexts(MessageDescriptor& strings, const CHAR16* title, const CHAR16* message) {
  if (title) strings.title = UpdateStringAllLanguages(kEngineStrings, strings.title, title);
  if (message) strings.message = UpdateStringAllLanguages(kEngineStrings, strings.message, message);
  // A text that is left out must not show as that of the last box.
  return {.title = title ? strings.title : EFI_STRING_ID{0},
          .handle = kEngineStrings,
          .message = message ? strings.message : EFI_STRING_ID{0}};
}

BoxHotKey ToHotKey(const KeyCodeData& key) { return {key.scanCode, key.unicodeChar, key.shiftState}; }

uint8_t RunUntilButtonOrKey(MessageBox& box, ActionObject& action, std::span<const BoxHotKey> keys,
                            BoxHotKey* pressedKey) {
  uint8_t result = kNoAnswer;
  CallbackData data{ObjectCallbackKind::MessageBoxResult};
  IgnoreStatus(box.SetCallback(&result, MessageBoxExCallback, &data),
               "a text object's callback and focus are plain fields, set whatever the result");
  for (bool closed = false; !closed && result == kNoAnswer;) {
    if (!DrawAndGetAction(box, action) || !action.IsKey()) continue;
    const KeyCodeData key = action.key;
    IgnoreStatus(box.HandleInput(action), "a key that the object declines is dropped: nothing else here takes it");
    const auto listed =
        std::find_if(keys.begin(), keys.end(), [&](const BoxHotKey& one) { return IsPressed(one, key); });
    if (listed != keys.end() && pressedKey) *pressedKey = *listed;
    closed = listed != keys.end() || (keys.empty() && box.ButtonKind() == kBoxNoButtons);
  }
  IgnoreStatus(box.SetCallback(nullptr, nullptr, nullptr),
               "a text object's callback and focus are plain fields, set whatever the result");
  return result;
}

// Null when memory runs out.
ObjectPtr<MessageBox> MakeBox(const CHAR16* legend) {
  auto box = MakeObject<MessageBox>();
  if (box) box->footer = DuplicateString(legend);
  return box && (box->footer || !legend) ? std::move(box) : nullptr;
}

[[nodiscard]] EFI_STATUS OpenProgressBox(const CHAR16* title, const CHAR16* message, const CHAR16* legend,
                                         void*& handle) {
  auto box = MakeBox(legend);
  if (!box) return EFI_UNSUPPORTED;
  const EFI_STATUS status = box->Prepare(StoreTexts(gProgressStrings, title, message), kBoxProgress);
  if (EFI_ERROR(status)) return status;
  IgnoreStatus(box->Draw(), "a text object that cannot lay itself out or draw leaves the screen as it was");
  handle = box.release();
  return EFI_SUCCESS;
}

// The first new message gets a string of the box's own, since another progress box may be open.
void SetProgressMessage(MessageBox& box, const CHAR16* message) {
  const EFI_STRING_ID current = box.descriptor.message;
  const EFI_STRING_ID id =
      UpdateStringAllLanguages(kEngineStrings, current == STR_PROGRESS_MESSAGE ? 0 : current, message);
  if (id) box.SetMessage(id);
}

[[nodiscard]] EFI_STATUS UpdateProgressBox(MessageBox& box, const CHAR16* message, UINTN percent,
                                           BoxHotKey* pressedKey) {
  box.progress = percent;
  if (message) SetProgressMessage(box, message);
  IgnoreStatus(box.Draw(), "a text object that cannot lay itself out or draw leaves the screen as it was");
  const ActionScope action;
  if (!action) return EFI_OUT_OF_RESOURCES;
  if (!EFI_ERROR(action->Get()) && action->IsKey() && pressedKey) *pressedKey = ToHotKey(action->key);
  return EFI_SUCCESS;
}

}  // namespace

[[nodiscard]] EFI_STATUS ShowMessageBox(const CHAR16* title, const CHAR16* message, uint8_t type, uint8_t* result) {
  const uint8_t button = ShowMessageBoxFromDescriptor(StoreTexts(gMessageStrings, title, message), type);
  if (result) *result = button;
  return button == kNoAnswer ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ShowMessageBoxEx(const CHAR16* title, const CHAR16* message, const CHAR16* legend,
                                          uint32_t colour, uint8_t type, const EFI_STRING_ID* buttons,
                                          uint16_t buttonCount, const BoxHotKey* keys, uint16_t keyCount,
                                          uint8_t* result, BoxHotKey* pressedKey) {
  if (!gST->ConOut) return EFI_NOT_READY;
  const bool custom = type == kBoxCustomButtons;
  if (!title || !message || ((custom || buttonCount) && !buttons) || (keyCount && !keys)) return EFI_INVALID_PARAMETER;
  if (custom && buttonCount > kMostCustomButtons) return EFI_UNSUPPORTED;

  const ActionScope action;
  const auto box = MakeBox(legend);
  if (!action || !box || !box->customButtons.Assign({buttons, buttonCount})) return EFI_OUT_OF_RESOURCES;
  box->colourKind = colour & ~kBoxClearScreen;
  const EFI_STATUS status = box->Prepare(StoreTexts(gExtendedStrings, title, message), type);
  if (EFI_ERROR(status)) return status;
  if (colour & kBoxClearScreen) ClearTextScreen();
  const uint8_t button = RunUntilButtonOrKey(*box, *action, {keys, keyCount}, pressedKey);
  if (result) *result = button;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ShowProgressBox(ProgressBoxAction action, const CHAR16* title, const CHAR16* message,
                                         const CHAR16* legend, UINTN percent, void** box, BoxHotKey* pressedKey) {
  auto* open = box && action != ProgressBoxAction::Open ? static_cast<MessageBox*>(*box) : nullptr;
  switch (action) {
    case ProgressBoxAction::Open: return box ? OpenProgressBox(title, message, legend, *box) : EFI_INVALID_PARAMETER;
    case ProgressBoxAction::Update:
      return open ? UpdateProgressBox(*open, message, percent, pressedKey) : EFI_UNSUPPORTED;
    case ProgressBoxAction::Close:
      if (box) *box = nullptr;
      return MessageBox::Class.Destroy(open, true);
  }
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS ShowTimedInfoBox(const CHAR16* title, const CHAR16* message, uint32_t timeoutSeconds,
                                          EFI_EVENT* timer) {
  const MessageDescriptor texts = StoreTexts(gInfoStrings, title, message);
  const EFI_STATUS status = gInfoBox->Open(texts, timeoutSeconds, TimedBox::Screen::Restore, InfoBoxTimeoutNotify);
  if (timer && timeoutSeconds) *timer = gInfoBox->Timer();
  return status;
}
