// The board's tuning presets: one setting in "Setup", carried out by two settings of the overclocking variable.
#pragma once

#include <optional>

#include "platform/bytes.h"

// Takes the present tuning values as those of the preset, so that a later change counts as the user's own.
void CacheOcmrState();
// Makes the preset "Customized" when the tuning values were changed by hand since they were last taken.
void SyncOcModeFromOcmr();
// Writes the tuning values of the preset in force, and takes them.
void ApplyOcModeToOcmr();
// The preset that a copy of "Setup" holds; nothing when it is too short.
std::optional<uint8_t> OcModeOf(ByteView setup);
