// The attributes of statements and questions. Each accessor gives 0 for null and for an opcode without the attribute.
#pragma once

#include <optional>

#include "forms/ifr/opcode.h"
#include "forms/records/records.h"

// ONE_OF, CHECKBOX, NUMERIC, PASSWORD, ACTION, REF, DATE, TIME, STRING or ORDERED_LIST.
bool IsQuestion(const IfrOpcode* opcode);
EFI_IFR_QUESTION_HEADER GetQuestionHeader(const IfrOpcode* opcode);

// Of questions and reset buttons. The prompt of a text or subtitle is in its ControlRecord.
EFI_STRING_ID GetPromptStringId(const IfrOpcode* opcode);
// Of questions, reset buttons and texts.
EFI_STRING_ID GetHelpStringId(const IfrOpcode* opcode);
// Of formsets, forms and subtitles.
EFI_STRING_ID GetTitleStringId(const IfrOpcode* opcode);

// The bounds of a numeric, zero-extended, or the length limits of a string or password.
uint64_t GetQuestionMinimum(const IfrOpcode* opcode);
uint64_t GetQuestionMaximum(const IfrOpcode* opcode);
uint64_t GetQuestionStep(const IfrOpcode* opcode);

// The bytes of storage. An ordered list gives 0, as its width depends on its options: see GetOptionValueWidth.
uint16_t GetQuestionWidth(const IfrOpcode* opcode);

// Where the value lies in the control's variable. A question that has a variable to itself gives 0.
uint16_t GetQuestionOffset(const ControlRecord& control);

// The constant of the first EQ_ID_VAL in the last SUPPRESS_IF between `condition` and `opcode`.
std::optional<uint16_t> GetEnclosingEqIdValue(const IfrOpcode* condition, const IfrOpcode* opcode);
// An ACTION whose enclosing condition compares with this is polled at every refresh, and feeds the row above it.
inline constexpr uint16_t kPolledActionValue = 11;

// The bytes of a value of an EFI_IFR_TYPE; 0 for the types that have no fixed size.
uint16_t GetIfrTypeWidth(uint8_t type);
// The leading bytes of `value` that belong to a value of the type.
std::span<const uint8_t> GetIfrValueBytes(uint8_t type, std::span<const uint8_t> value);

// Copies as much of a value as its type has and both spans hold (of a buffer or reference: all), and gives that count.
// A type without a value writes one zero byte and gives 0.
uint16_t CopyIfrValue(uint8_t type, std::span<const uint8_t> value, std::span<uint8_t> destination);
