/*
 * Presses keys on the host's virtual keyboard, some of them carrying no character, and checks
 * which keys a single read and the two ways of dropping waiting keys leave behind.
 */
#include "base/keyboard.h"

#include "tests/host/support/firmware_fixture.h"
#include "tests/host/uefi/keyboard.h"

namespace {

using KeyCodes = FirmwareTest;

TEST_F(KeyCodes, ALockKeyIsNoKeyAndEndsOnlyThePostDrain) {
  host::Keyboard keyboard;
  keyboard.toggleState |= KeyCodeData::kStateExposed;
  KeyCodeProtocol& keyCodes = *FindKeyCodeProtocol();
  KeyCodeData key;

  keyboard.Press(CHAR_NULL);
  keyboard.Press(u'a');
  EXPECT_EQ(ReadKeyCode(keyCodes, key), EFI_NOT_READY);
  ASSERT_EQ(ReadKeyCode(keyCodes, key), EFI_SUCCESS);
  EXPECT_EQ(key.unicodeChar, u'a');

  keyboard.Press(u'b');
  keyboard.Press(CHAR_NULL);
  keyboard.Press(u'c');
  DropWaitingKeys(keyCodes);
  EXPECT_TRUE(keyboard.Done());

  for (const CHAR16 typed : {u'b', CHAR_NULL, u'c', u'd'}) keyboard.Press(typed);
  // The drop ends with the null key after u'b', so u'c' is read next.
  DropKeysUpToStateChange(keyCodes);
  ASSERT_EQ(ReadKeyCode(keyCodes, key), EFI_SUCCESS);
  EXPECT_EQ(key.unicodeChar, u'c');
}

}  // namespace
