// What the user has changed since setup was entered, and the log of it that the last save left behind.
#pragma once

#include "platform/vector.h"

// "prompt [old]->[new]"
using ChangeLines = Vector<PoolPtr<CHAR16>>;

// A line for each visible setting whose cached value differs from the entry snapshot, in the order of the pages.
// Also prepares the log of these lines, in place of an earlier one.
ChangeLines BuildChangeList();

// Stores the prepared log. Without a change there is none, and the stored one stays.
void StorePendingChangeLog();

// The time of the last save that changed something, and then its lines. Empty when there was none.
ChangeLines ReadChangeLog();
