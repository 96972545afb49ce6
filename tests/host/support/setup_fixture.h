// The fixture for tests of the screens: the whole driver on the virtual board's forms, with a user in setup.
//
//   EnterSetup();
//   OpenTab(u"Boot");
//   FocusRow(u"Fast Boot");
//   Press(u'\r');
//   EXPECT_TRUE(Shows(u"Enabled"));
#pragma once

#include "screens/core/screen_state.h"
#include "tests/host/support/gui_fixture.h"
#include "tests/host/support/machine_fixture.h"

class SetupTest : public MachineTest, public GuiRig {
 protected:
  using GuiRig::display;
  using GuiRig::keyboard;
  using MachineTest::volume;

  SetupTest();
  ~SetupTest() override;

  // Runs POST and presses the key there. A boot or a reset ends the program: see `events` and `reset`.
  void EnterSetup(host::Key key = SCAN_DELETE);

  // By keys alone. Each fails the test when it cannot get there.
  void OpenTab(std::u16string_view title);
  void FocusRow(std::u16string_view prompt);
  void OpenRow(std::u16string_view prompt);  // and presses Enter

  // The texts that can be seen on the page on screen, also those that a list has scrolled away, in the order of its
  // elements.
  static std::vector<std::u16string> Texts();
  static bool Shows(std::u16string_view text);
  // The element of the first such text; fails the test without one.
  static CElement& ElementOf(std::u16string_view text);

  // The row of the engine page with this prompt, hidden or not; null when there is none.
  static ITEM_NODE* FindRow(std::u16string_view prompt);
  // The prompt of the engine page's row that has the focus; else the text of the focused control.
  static std::u16string Focused();
  static std::u16string PageTitle();

  // Straight into the cache: the value of the question with this prompt, on any page.
  template <class T>
  static void Change(std::u16string_view prompt, const T& value) {
    ChangeBytes(prompt, host::Bytes(BytesOf(value).begin(), BytesOf(value).end()));
  }
  static void ChangeBytes(std::u16string_view prompt, host::Bytes value);
};
