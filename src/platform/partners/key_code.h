// The board's keyboard driver, on the system table's console-input handle: key strokes with their modifiers and the
// physical key.
#pragma once

#include "platform/efi/base.h"

struct KeyCodeData {
  static constexpr uint8_t kStateExposed = 0x40;  // in toggleState

  uint16_t scanCode = 0;
  CHAR16 unicodeChar = 0;
  uint32_t shiftState = 0;  // as Simple Text Input Ex gives it
  uint8_t toggleState = 0;
  uint32_t keyPosition = 0;  // the EFI_KEY of the physical key
  uint8_t reserved[4] = {};

  // Such a report only announces that a modifier or lock key changed; it counts as no key.
  constexpr bool IsStateChangeOnly() const { return !scanCode && !unicodeChar && (toggleState & kStateExposed); }
};
static_assert(sizeof(KeyCodeData) == 20 && offsetof(KeyCodeData, keyPosition) == 12);

struct KeyCodeProtocol {
  static constexpr EFI_GUID kGuid = "0ADFB62D-FF74-484C-8944-F85C4BEA87A8"_guid;

  void* Reserved0;
  // Takes the oldest waiting key; EFI_NOT_READY when there is none.
  EFI_NODISCARD EFI_STATUS(EFIAPI* ReadKey)(KeyCodeProtocol* self, KeyCodeData* key);
  // Signalled while a key waits.
  EFI_EVENT WaitForKey;
};
static_assert(offsetof(KeyCodeProtocol, ReadKey) == 8 && offsetof(KeyCodeProtocol, WaitForKey) == 16);
