// Rows that act when they are chosen: boot now, launch a file, pick a legacy group or a drive.
#pragma once

#include "forms/records/records.h"

// For the text-mode interface. False for a row that has no action.
bool ActivateSpecialControl(const ControlRecord& control);

// For the kinds of list whose rows lead to a page: makes entry `n` the one that the page shows. False for the others.
bool SelectSpecialListEntry(const ControlRecord& control, SpecialListKind kind, uint16_t n);

// Launches the firmware file or the paths that the variable names, by its flags, until one starts.
[[nodiscard]] EFI_STATUS LaunchSpecialFile(const SpecialVariableRecord& variable);
