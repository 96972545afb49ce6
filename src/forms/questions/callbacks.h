// Tells drivers about their interactive questions, and takes over the values they hand back.
//
// A change goes: SaveControlOldValue, SetVariableValue, CallControlCallback. Any of the calls into a driver may move
// the form tables, so look pages and controls up again afterwards.
#pragma once

#include "platform/efi/hii.h"

struct ControlRecord;

enum class CallbackKind : uint64_t {
  Change = 1,  // CHANGING, then CHANGED
  Retrieve = 2,
  FormOpen = 3,
  FormClose = 4,
  DefaultStandard = 0x1000,
  DefaultManufacturing = 0x1001,
};

// The driver asked to discard the form, so the value it handed back is dropped.
inline constinit bool DiscardRequested = false;

// How many entries of the ordered list being edited are passed to its driver. Set by the editor.
inline constinit uint16_t OrderedListEntryCount = 0;

// One call of the driver's Callback, followed by the action that it requests.
[[nodiscard]] EFI_STATUS InvokeConfigAccessCallback(EFI_HII_HANDLE handle, EFI_QUESTION_ID questionId, uint8_t type,
                                                    EFI_IFR_TYPE_VALUE& value, EFI_BROWSER_ACTION action);

// Hands the question's cached value to its driver and caches what comes back. When a driver refuses a change, the
// cache holds the saved old value again; one that answers CHANGING with EFI_UNSUPPORTED takes no part in it, and the
// change stands. Forgets the saved value and text.
[[nodiscard]] EFI_STATUS CallControlCallback(const ControlRecord& control, EFI_QUESTION_ID questionId,
                                             CallbackKind kind);

// The periodic call of an ACTION question.
[[nodiscard]] EFI_STATUS CallActionControlCallback(const ControlRecord& control, EFI_QUESTION_ID questionId);

// Keeps the cached value, which the driver finds in its store during CHANGING. Null only forgets the last one.
void SaveControlOldValue(const ControlRecord* control);

// Keeps a password as it was typed, for the driver. Null only forgets the last one.
void SaveControlOldString(const ControlRecord* control, const CHAR16* text);

void CallAllInteractiveControls(CallbackKind kind);

// A lone CHANGED with a 64-bit value. The driver's answer is ignored.
[[nodiscard]] EFI_STATUS SendChangedCallback(EFI_HII_HANDLE handle, EFI_QUESTION_ID questionId, uint64_t value);
