#pragma once

#include "textui/setup/screen_calls.h"

// Runs the handler of every entry of HotKeyTable that matches. Always false: the key does not count as used.
bool HandleFunctionKey(KeyCodeData key);
