// What the screens show of the board.
#pragma once

#include "platform/efi/hii.h"
#include "platform/pool.h"

// Finds the drivers that the facts come from.
void InitBoardInfo();

// As the count of IsDramTimingItem: one reading, of a voltage.
inline constexpr uint8_t kVoltageItem = 255;

// Whether the setting with this prompt has live readings beside it. `count` is then one less than their number.
bool IsDramTimingItem(EFI_STRING_ID prompt, uint8_t& count);
// `which` is a reading's index, or the item's count when that is above 3.
PoolPtr<CHAR16> FormatDramTimingText(EFI_STRING_ID prompt, uint8_t which);
