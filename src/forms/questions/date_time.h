// DATE and TIME questions, whose value lives in the real-time clock, the wake-up alarm or a variable.
#pragma once

#include "platform/efi/base.h"

struct ControlRecord;

// False for a question on the clock or the alarm.
bool IsDateTimeInVariable(const ControlRecord& control);

// A question in a variable fills in only its own three fields.
[[nodiscard]] EFI_STATUS ReadDateTimeValue(const ControlRecord& control, EFI_TIME& time);

// In a variable, a field that is out of range keeps its stored value.
[[nodiscard]] EFI_STATUS WriteDateTimeValue(const ControlRecord& control, const EFI_TIME& time);
