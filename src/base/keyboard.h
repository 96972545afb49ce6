// Keys, as the board's key-code protocol delivers them.
#pragma once

#include "platform/efi/console.h"
#include "platform/partners/key_code.h"

inline constexpr uint32_t kEitherShift = EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_SHIFT_PRESSED;
inline constexpr uint32_t kEitherControl = EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED;
inline constexpr uint32_t kEitherAlt = EFI_LEFT_ALT_PRESSED | EFI_RIGHT_ALT_PRESSED;
inline constexpr uint32_t kEitherLogo = EFI_LEFT_LOGO_PRESSED | EFI_RIGHT_LOGO_PRESSED;

// The protocol on the system table's console-input handle; null when it is not there.
KeyCodeProtocol* FindKeyCodeProtocol();

// The oldest waiting key. EFI_NOT_READY when there is none, or when only a modifier or lock key changed.
[[nodiscard]] EFI_STATUS ReadKeyCode(KeyCodeProtocol& keyboard, KeyCodeData& key);

// Throws away what was typed ahead, reports of modifier and lock keys included, until no key waits.
void DropWaitingKeys(KeyCodeProtocol& keyboard);
// The same, but only up to and including the next report of a modifier or lock key: the keys behind it are new.
void DropKeysUpToStateChange(KeyCodeProtocol& keyboard);

// Whether the modifiers held are exactly those required. Requiring both sides of Shift, Control, Alt or Logo means
// either side. The state-valid bit counts for nothing.
bool MatchKeyShiftState(uint32_t actual, uint32_t required);

// A key to look out for. A field left zero must be zero in the key, too.
struct KeyPattern {
  uint16_t scanCode = 0;
  CHAR16 unicodeChar = 0;
  uint32_t shiftState = 0;

  bool Matches(const KeyCodeData& key) const;
  bool operator==(const KeyPattern&) const = default;
};
