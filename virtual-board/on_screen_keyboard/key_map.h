// The keys of the on-screen keyboard, and where they lie in its picture.
#pragma once

#include <span>
#include <string_view>

#include "gfx/geometry.h"
#include "platform/efi/console.h"
#include "platform/partners/on_screen_keyboard.h"

namespace vboard {

struct Modifiers {
  bool shift = false;  // for one key
  bool capsLock = false;

  bool operator==(const Modifiers&) const = default;
};

struct ScreenKey {
  enum class Role { Character, Command, Enter, Shift, CapsLock };

  gfx::IntRect area;
  Role role = Role::Character;
  std::u16string_view name;  // on the cap, in place of the character
  CHAR16 plain = 0, shifted = 0;
  uint16_t scanCode = SCAN_NULL;

  CHAR16 TypedWith(Modifiers modifiers) const;
};

struct KeyMap {
  int width = 0, height = 0;
  std::span<const ScreenKey> keys;

  const ScreenKey* KeyAt(int x, int y) const;  // null between the keys
};

// The number pad, or else a US keyboard.
KeyMap GetKeyMap(KeyboardLayout layout);

}  // namespace vboard
