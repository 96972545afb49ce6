// Keys, as the board's key-code protocol delivers them.
#pragma once

#include "platform/partners/key_code.h"

// The protocol on the system table's console-input handle; null when it is not there.
KeyCodeProtocol* FindKeyCodeProtocol();

// The oldest waiting key. EFI_NOT_READY when there is none, or when only a modifier or lock key changed.
EFI_STATUS ReadKeyCode(KeyCodeProtocol& keyboard, KeyCodeData& key);

// Throws away what was typed ahead, until ReadKeyCode finds no key.
void DropWaitingKeys(KeyCodeProtocol& keyboard);

// Whether the modifiers held are exactly those required. Requiring both sides of Shift, Control, Alt or Logo means
// either side. The state-valid bit counts for nothing.
bool MatchKeyShiftState(uint32_t actual, uint32_t required);
