// The choices of one-ofs, ordered lists and check boxes, without those that a condition of their own hides.
#pragma once

#include <optional>

#include "forms/records/records.h"
#include "platform/vector.h"

struct QuestionOption {
  EFI_STRING_ID text;
  uint64_t value;
};

struct QuestionOptions {
  EFI_HII_HANDLE handle = nullptr;  // the package list that holds the texts
  Vector<QuestionOption> options;
  bool interactive = false;
  EFI_QUESTION_ID questionId = 0;  // of an interactive question
};

// Replaces `list`. A check box always gives "Disabled" (0) and "Enabled" (1), from the program's own strings.
[[nodiscard]] EFI_STATUS GetOptionList(const ControlRecord& control, QuestionOptions& list);

struct OptionValueWidth {
  uint8_t type;  // EFI_IFR_TYPE_NUM_SIZE_8 to _64
  uint8_t width;
};

// Of the first option that is shown.
std::optional<OptionValueWidth> GetOptionValueWidth(const ControlRecord& control);
// Of a ONE_OF_OPTION opcode. Types other than the wider numbers count as one byte.
OptionValueWidth GetOptionType(const IfrOpcode* option);
