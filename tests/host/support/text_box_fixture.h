// The fixture for tests of the text-mode interface: a console of 100 x 31 and a keyboard, during the POST wait.
#pragma once

#include "base/state.h"
#include "engine/post/post_manager.h"
#include "tests/host/support/forms_fixture.h"
#include "tests/host/uefi/keyboard.h"
#include "tests/host/uefi/text_console.h"
#include "textui/objects/input_action.h"

class TextBoxTest : public FormsTest {
 protected:
  using Steps = std::vector<host::Keyboard::Step>;

  TextBoxTest();

  // Another driver's strings; the first gets id 2.
  static EFI_HII_HANDLE PublishStrings(const std::vector<std::u16string>& texts);
  static InputAction KeyAction(host::Key key);

  // What is on the console without the empty rows and columns above and left of it. Starts with a line end.
  std::string Picture() const;
  // The text on black inside a box: the selected button or entry.
  std::u16string Highlighted() const;

  // Steps for a script.
  host::Keyboard::Step ExpectPicture(const std::string& picture);
  host::Keyboard::Step ExpectHighlighted(const std::u16string& text);

  host::TextConsole console{host::TextConsole::kMode100x31};
  host::Keyboard keyboard;
};
