// The boxes and the profile page that other drivers open through the vendor door, on the setup screens.
#include "base/state.h"
#include "board/info/vendor_variables.h"
#include "lib/text.h"
#include "platform/protocol.h"
#include "string_ids.h"
#include "tests/host/support/setup_fixture.h"
#include "textui/message_calls.h"

namespace {

// Checks the calls that put a screen up through the vendor door while setup is running. Each test
// enters setup, starts the call with RunInLoop, reads what is shown, then presses the keys that
// end it. The result lands in a std::optional filled by the lambda, so a call that never returned
// would fail the comparison.
class VendorDoorScreens : public SetupTest {
 protected:
  static VendorSetupProtocol& Door() {
    auto* door = FindVendorSetup();
    if (!door) host::Fail("setup opened no vendor door");
    return *door;
  }
};

TEST_F(VendorDoorScreens, WithoutAUsbDriveTheProfilePageSaysSoAndTheScreenStays) {
  EnterSetup();
  FocusRow(u"Security");
  const std::u16string focused = Focused();
  std::optional<EFI_STATUS> status;
  RunInLoop([&] { status = Door().RunUserProfilePage(nullptr); });
  EXPECT_EQ(Texts(), (std::vector<std::u16string>{
                         u"Unable to launch KOVA User Profile",
                         u"Please ensure that USB flash drive with corresponding \nfiles is plugged in, and try again.",
                         u"Ok"}));
  Press(u'\r');
  EXPECT_EQ(status, EFI_LOAD_ERROR);
  EXPECT_EQ(Focused(), focused);
}

TEST_F(VendorDoorScreens, AnEditBoxWithoutStringsHasTheProgramsTitles) {
  EnterSetup();
  std::optional<UINTN> result;
  // Room for five characters and the terminator, which the 5 passed below leaves out. Of the seven
  // letters typed, f and g are dropped.
  CHAR16 word[6] = u"";
  RunInLoop([&] { result = Door().ShowEditBox(nullptr, 7777, 7778, word, 5); });
  EXPECT_TRUE(Shows(u"Edit Box"));
  EXPECT_TRUE(Shows(u"Please input.............."));
  for (const char16_t key : std::u16string_view(u"abcdefg\r")) Press(key);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(std::u16string_view(word), u"abcde");
}

TEST_F(VendorDoorScreens, AMessageBoxTakesItsTextsFromTheCallersStrings) {
  EnterSetup();
  const MessageDescriptor message{{}, STR_EDIT_BOX, EngineHiiHandle, STR_EDIT_BOX_PROMPT};
  std::optional<uint8_t> choice;
  RunInLoop([&] { choice = Door().ShowMessageBoxByIds(&message, kBoxYesNo); });
  EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"Edit Box", u"Please input..............", u"Yes", u"No"}));
  // Moves from Yes to No; buttons count from 0, so Enter then gives 1.
  Press(SCAN_RIGHT);
  Press(u'\r');
  EXPECT_EQ(choice, 1);
  // Without a message there is no box to answer, so the call needs no RunInLoop.
  EXPECT_EQ(Door().ShowMessageBoxByIds(nullptr, kBoxOk), 255);
}

}  // namespace
