// What the user has changed since setup was entered, and the log of it that the last save left behind.
#pragma once

#include "forms/records/records.h"
#include "platform/vector.h"

// "prompt [old]->[new]"
using ChangeLines = Vector<PoolPtr<CHAR16>>;

// "prompt [value]" of a setting as it reads now; null when memory is short.
PoolPtr<CHAR16> DescribeSetting(const ControlRecord& control);

// A line for each visible setting whose cached value differs from the entry snapshot, in the order of the pages.
// Also prepares the log of these lines, in place of an earlier one.
ChangeLines BuildChangeList();

// Stores the prepared log. Without a change there is none, and the stored one stays.
void StorePendingChangeLog();

// The time of the last save that changed something, and then its lines. Empty when there was none.
ChangeLines LoadLastModifiedList();
