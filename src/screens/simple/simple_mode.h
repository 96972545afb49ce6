// Simple mode: one screen with the state of the machine and a few choices.
#pragma once

#include <optional>

#include "screens/core/item_tree.h"

void CreateSimpleMode();
void ShowSimpleMode();

// Null while it is not built.
ITEM_NODE* SimpleModeRoot();

// Hand the choices made in simple mode to the engine and the board, before a save.
void ApplySimpleModeBootOrder();
void CommitSimpleModeOcMode();

// The tuning preset at setup entry and in the cache now, as names of the presets.
struct PresetChange {
  EFI_STRING_ID before, now;
};
std::optional<PresetChange> TuningPresetChange();

// After defaults were loaded: reads the tuning, the information and the boot priorities anew, and shows the result.
void ReloadSimpleMode();

// The CPU fan's curve as simple mode's small graph draws it: taken from the fans' working tables.
void PrepareSimpleFanGraph();
void RefreshSimpleFanGraph();
