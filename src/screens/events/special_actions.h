#pragma once

#include "forms/records/records.h"

// What a link does that the board's forms have marked as a boot entry, an exit action, a program or an entry of a
// list. True when that was all, and no page is to be opened.
bool RunSpecialItemAction(const ControlRecord& control);
