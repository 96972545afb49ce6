// What the forms show that is not a setting: facts about the machine, and readings that move.
#pragma once

#include "platform/efi/hii.h"

namespace vboard {

// Writes the facts into the forms' strings, and starts the clock that moves the readings.
void StartLiveValues(EFI_HII_HANDLE strings);

uint32_t UptimeSeconds();
// Holds the count of seconds still, as a test holds the sensors' readings.
void PinUptime(uint32_t seconds);

// Rewrites the reading that the question shows, if it shows one. `value` is the question's, and may be null.
void RefreshReading(EFI_QUESTION_ID question, const EFI_IFR_TYPE_VALUE* value);

}  // namespace vboard
