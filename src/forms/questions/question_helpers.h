// Small operations on questions that the engine and the screens share.
#pragma once

#include "platform/efi/hii.h"

struct ControlRecord;
struct EFI_IFR_OP_HEADER;

// The width of the value that a control edits. For an ordered list, the number of its entries.
uint16_t GetControlValueWidth(const ControlRecord& control);

// Whether the password is stored in the form that EncodePassword gives.
bool IsEncodedPasswordQuestion(const ControlRecord& control);

[[nodiscard]] EFI_STATUS FindControlIndexByQuestionId(uint32_t pageIndex, uint32_t questionId, uint32_t& controlIndex);

// Takes a changed value over from storage into the cache. When nothing changed there, an interactive question's
// driver gets RETRIEVE.
[[nodiscard]] EFI_STATUS RefreshControlValue(const ControlRecord& control);

// Sends an ACTION question's configuration string, when it has one, to the configuration routing.
[[nodiscard]] EFI_STATUS RouteActionConfig(const ControlRecord* control);

// Has no effect: a string is never set to "no text".
void SetStringAllLanguagesNoText(EFI_HII_HANDLE handle, EFI_STRING_ID id);
