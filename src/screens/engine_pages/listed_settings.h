// Which settings the program's own lists offer, away from their pages.
#pragma once

#include "forms/records/records.h"

// The board's own pages, but for those that hold helper questions, readings or tools.
bool HasListedSettings(const PageRecord& page);

// A one-of, check box, switch, numeric or string that the user can see, and that is no template.
bool IsListedSetting(const ControlRecord& control);

// A password that the user can see and that a save stores; a drive's password goes to the drive at once.
bool IsListedPassword(const ControlRecord& control);
