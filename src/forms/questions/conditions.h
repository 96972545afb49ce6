// Whether a control is shown, greyed or hidden, and whether a form's checks pass. Results are never cached.
#pragma once

#include <span>

#include "platform/efi/base.h"

struct ControlRecord;
struct PageRecord;
struct EFI_IFR_OP_HEADER;

enum class ConditionCode : uint8_t {
  None = 0,
  Suppressed = 1,
  GrayedOut = 3,
  Inconsistent = 4,  // only for the record of an INCONSISTENT_IF
  NoSubmit = 5,      // only for the record of a NO_SUBMIT_IF
};

// An expression that fails counts as false. Access bits, when the control has any, decide alone.
ConditionCode EvaluateControlCondition(const ControlRecord& control);

// For one option of `control`, inside the scope of `condition`.
ConditionCode EvaluateOptionCondition(const ControlRecord& control, const EFI_IFR_OP_HEADER* condition,
                                      const EFI_IFR_OP_HEADER* option);

// True when a check fails and its message was shown.
bool CheckInconsistentIf(const PageRecord& page);
bool CheckNoSubmitIf();

// Evaluates the question's DEFAULT expression into `buffer`, in storage form. Returns the bytes written, 0 for none.
uint16_t GetExpressionDefault(const ControlRecord& control, std::span<uint8_t> buffer);
