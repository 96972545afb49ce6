#include "tests/host/support/text_box_fixture.h"
#include "tests/host/uefi/display.h"
#include "tests/host/uefi/events.h"
#include "textui/graphics_screen.h"

namespace {

using host::kEnter;
using Kind = PostMenuKind;

class SelectionMenus : public TextBoxTest {
 protected:
  enum : EFI_STRING_ID { kSeparator = 0, kTitle = 2, kLegend, kDisk, kStick, kNetwork, kLongText };

  EFI_STATUS Run(const Steps& keys) {
    keyboard.Script(keys);
    const EFI_STATUS status =
        PostManager.DisplayPostMenu(strings, title, kLegend, items.data(), items.size(), &selection);
    EXPECT_TRUE(keyboard.Done());
    return status;
  }

  EFI_HII_HANDLE strings =
      PublishStrings({u"Boot", u"Enter: go\r\nEsc: back", u"Disk", u"Stick", u"Network", std::u16string(120, u'w')});
  EFI_STRING_ID title = kTitle;
  std::vector<PostMenuItem> items;
  uint16_t selection = 0;
};

TEST_F(SelectionMenus, SkipWhatCannotBeChosenAndTellEqualTextsApart) {
  items = {{PostMenuItem::kHiddenString}, {kDisk}, {kSeparator}, {.string = kNetwork, .kind = Kind::Skipped}, {kDisk}};
  selection = 77;
  EXPECT_EQ(Run({ExpectPicture(R"(
┌───────────────┐
│     Boot      │
├───────────────┤
│ Disk          │
├───────────────┤
│ Network       │
│ Disk          │
├───────────────┤
│   Enter: go   │
│   Esc: back   │
└───────────────┘)"),
                 SCAN_DOWN, kEnter}),
            EFI_SUCCESS);
  EXPECT_EQ(selection, 4);
  EXPECT_EQ(Picture(), "");
  EXPECT_EQ(Run({SCAN_DOWN, SCAN_ESC}), EFI_ABORTED);
  EXPECT_EQ(selection, 1);
}

TEST_F(SelectionMenus, HotKeysChooseAndKeyItemsReplaceEsc) {
  items = {{.string = kNetwork, .key = {0, u'h'}, .kind = Kind::Hidden},
           {kDisk},
           {.string = kNetwork, .key = {0, u'n'}, .kind = Kind::Skipped},
           {.string = kStick, .key = {0, u's'}},
           {.key = {SCAN_F4}, .kind = Kind::Key}};
  EXPECT_EQ(Run({u"ns"}), EFI_SUCCESS);
  EXPECT_EQ(selection, 3);
  EXPECT_EQ(Run({u"h"}), EFI_SUCCESS);
  EXPECT_EQ(selection, 0);
  EXPECT_EQ(Run({SCAN_ESC, SCAN_F4}), EFI_ABORTED);
}

TEST_F(SelectionMenus, CallbackMayOpenABoxAndChangeTheItems) {
  items = {{.string = kDisk, .context = 42}, {kStick}};
  host::Implement(items[0].callback, [&](uint64_t context, void*, uint16_t index) {
    EXPECT_EQ(context, 42u);
    PostManager.DisplayMsgBox(u"Sorry", u"This disk has nothing on it to boot from", kBoxOk, nullptr);
    items[index].kind = Kind::Skipped;
  });
  const auto expectNoBox = [&] { EXPECT_FALSE(console.Shows(u"This")); };
  EXPECT_EQ(Run({kEnter, kEnter, expectNoBox, ExpectHighlighted(u"Stick"), kEnter}), EFI_SUCCESS);
  EXPECT_EQ(selection, 1);
}

TEST_F(SelectionMenus, CopeWithOddContent) {
  items = {{.key = {SCAN_F4}, .kind = Kind::Key}};
  EXPECT_EQ(Run({}), EFI_UNSUPPORTED);
  title = kLongText;
  items = {{kSeparator}, {.string = kLongText, .kind = Kind::Skipped}};
  EXPECT_EQ(Run({SCAN_UP, SCAN_DOWN, kEnter, [&] { EXPECT_TRUE(console.Shows(u"w... │")); }, SCAN_ESC}), EFI_ABORTED);
}

TEST_F(SelectionMenus, BringTheLogoBack) {
  host::Display display;
  LocateGraphicsOutput();
  const auto paint = [&](EFI_GRAPHICS_OUTPUT_BLT_PIXEL colour) {
    display.Protocol()->Blt(display.Protocol(), &colour, EfiBltVideoFill, 0, 0, 0, 0, 10, 10, 0);
  };
  paint({0xFF});
  items = {{kDisk}};
  Run({[&] { paint({}); }, kEnter});
  EXPECT_EQ(display.At(5, 5), 0xFFu);
}

class TextEntry : public TextBoxTest {
 protected:
  EFI_STATUS Run(const Steps& keys) {
    keyboard.Script(keys);
    return PostManager.DisplayTextBox(strings, 2, items, std::size(items), filter);
  }

  EFI_HII_HANDLE strings = PublishStrings({u"Log in", u"Name", u"PIN"});
  CHAR16 name[7] = u"ab";
  CHAR16 pin[5] = u"";
  TextBoxItem items[2] = {{3, 6, TextBoxFilter::Custom, false, name}, {4, 4, TextBoxFilter::Digits, true, pin}};
  TextBoxFilterFunction filter = nullptr;
};

TEST_F(TextEntry, FiltersMasksAndCopiesBack) {
  host::Implement(filter, [](uint16_t, CHAR16 character, const CHAR16* text) { return character != text[0]; });
  const auto expectCursor = [&] {
    EXPECT_TRUE(console.State().CursorVisible);
    EXPECT_EQ(size_t(console.State().CursorColumn), console.Find(u"**")->column + 2);
  };
  const ScopedTpl level(TPL_CALLBACK);
  gST->ConOut->EnableCursor(gST->ConOut, false);
  EXPECT_EQ(Run({u"akm-1z", kEnter, u"1!x 2", ExpectPicture(R"(
┌────────────────────┐
│       Log in       │
├────────────────────┤
│   Name  [abkm-1]   │
│    PIN  [**  ]     │
└────────────────────┘)"),
                 expectCursor, SCAN_HOME, CHAR_BACKSPACE, CHAR_TAB, kEnter}),
            EFI_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"abkm-");
  EXPECT_EQ(std::u16string(pin), u"12");
  EXPECT_EQ(Picture(), "");
  EXPECT_FALSE(console.State().CursorVisible);
  EXPECT_EQ(host::CurrentTpl(), TPL_CALLBACK);
}

TEST_F(TextEntry, ChangesNothingUnlessAccepted) {
  EXPECT_EQ(Run({u"c", SCAN_ESC}), EFI_ABORTED);
  EXPECT_EQ(std::u16string(name), u"ab");
  items[1].maxLength = 90;
  EXPECT_EQ(Run({}), EFI_UNSUPPORTED);
  items[1].maxLength = 0;
  EXPECT_EQ(Run({}), EFI_INVALID_PARAMETER);
}

TEST_F(TextEntry, OutlastsAnInformationBoxBelowIt) {
  PostManager.DisplayInfoBox(u"Note", u"Gone in a second", 1, nullptr);
  EXPECT_EQ(Run({2s, [&] { EXPECT_TRUE(console.Shows(u"Log in")); }, SCAN_ESC}), EFI_ABORTED);
  host::Advance(1s);
  EXPECT_EQ(Picture(), "");
}

TEST_F(TextEntry, SurvivesALackOfMemory) {
  ForEachFailedAllocation([&] { Run({SCAN_ESC}); });
}

}  // namespace
