// The one place where the text setup calls up into the screens: the function keys of setup, whose table the screens
// define, and which the text setup offers too.
#pragma once

#include <span>

#include "base/keyboard.h"

// Each handler decides for itself on which pages it acts.
struct HOT_KEY_ENTRY {
  KeyPattern key;
  void (*handler)();
};

extern const std::span<const HOT_KEY_ENTRY> HotKeyTable;
