#pragma once

#include <span>

#include "engine/keyboard.h"

// Each handler decides for itself on which pages it acts.
struct HOT_KEY_ENTRY {
  KeyPattern key;
  void (*handler)();
};

extern const std::span<const HOT_KEY_ENTRY> HotKeyTable;

// Runs the handler of every entry that matches. Always false: the key does not count as used.
bool HandleFunctionKey(KeyCodeData key);
