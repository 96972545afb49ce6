#include "base/keyboard.h"

#include "platform/protocol.h"

KeyCodeProtocol* FindKeyCodeProtocol() { return HandleProtocol<KeyCodeProtocol>(gST->ConsoleInHandle); }

[[nodiscard]] EFI_STATUS ReadKeyCode(KeyCodeProtocol& keyboard, KeyCodeData& key) {
  const EFI_STATUS status = keyboard.ReadKey(&keyboard, &key);
  return !EFI_ERROR(status) && key.IsStateChangeOnly() ? EFI_NOT_READY : status;
}

void DropWaitingKeys(KeyCodeProtocol& keyboard) {
  // A report of a lock key is read like any other, or the keys behind it would stay.
  KeyCodeData dropped;
  while (!EFI_ERROR(keyboard.ReadKey(&keyboard, &dropped))) continue;
}

void DropKeysUpToStateChange(KeyCodeProtocol& keyboard) {
  KeyCodeData dropped;
  while (!EFI_ERROR(ReadKeyCode(keyboard, dropped))) continue;
}

bool MatchKeyShiftState(uint32_t actual, uint32_t required) {
  for (const uint32_t eitherSide : {kEitherShift, kEitherControl, kEitherAlt, kEitherLogo}) {
    if ((required & eitherSide) == eitherSide && (actual & eitherSide)) actual |= eitherSide;
  }
  return ((actual ^ required) & ~EFI_SHIFT_STATE_VALID) == 0;
}

bool KeyPattern::Matches(const KeyCodeData& key) const {
  return key.scanCode == scanCode && key.unicodeChar == unicodeChar && MatchKeyShiftState(key.shiftState, shiftState);
}
