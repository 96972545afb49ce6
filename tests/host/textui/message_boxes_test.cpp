/*
 * Puts up message, progress and information boxes on an emulated console and compares the returned
 * status, the chosen button and the drawn picture with what is expected. A message box returns
 * only after a key has closed it, so its keys are scripted before the call, and checks that must
 * see the box are steps of that script. Done() afterwards shows that the whole script was taken.
 * Progress boxes live on between calls through a handle, information boxes until their timer ends
 * or the next one comes.
 */
#include "engine/post/boot_flow_message.h"
#include "string_ids.h"
#include "tests/host/support/text_box_fixture.h"
#include "textui/message_calls.h"

namespace {

using host::kEnter;

class MessageBoxes : public TextBoxTest {
 protected:
  EFI_STATUS ShowEx(uint8_t type, std::vector<EFI_STRING_ID> buttons = {}, std::vector<BoxHotKey> keys = {}) {
    return PostManager.DisplayMsgBoxEx(u"Fan", u"It stands still", u"F1 goes on", kBoxColourRed, type, buttons.data(),
                                       buttons.size(), keys.data(), keys.size(), &result, &pressed);
  }
  // Title and legend go in as null, so an Update has to show the ones that Open was given.
  EFI_STATUS Progress(ProgressBoxAction action, UINTN percent = 0, const CHAR16* message = nullptr) {
    return PostManager.DisplayProgressBox(action, nullptr, message, nullptr, percent, &box, &pressed);
  }
  // The block character is E2 96 88 in UTF-8. Its third byte occurs in none of the frame
  // characters, so counting that byte counts cells.
  size_t FilledCells() const {
    const std::string text = console.Text();
    return std::count(text.begin(), text.end(), "█"[2]);
  }

  // No button expected here has the number 9, so an answer that was not written is noticed.
  uint8_t result = 9;
  BoxHotKey pressed{};
  void* box = nullptr;
};

TEST_F(MessageBoxes, WrapAndAlignTheMessage) {
  keyboard.Script({ExpectPicture(R"(
┌───────────────── Notice ──────────────────┐
│                                           │
│The settings were lost, so the defaults    │
│have been loaded.                          │
│                                           │
├───────────────────────────────────────────┤
│            Ok             Cancel          │
└───────────────────────────────────────────┘)"),
                   ExpectHighlighted(u"Ok"), kEnter});
  // The box is 43 cells wide inside. The first line takes 39 characters, and " have" would make it
  // 44, so the text breaks there.
  EXPECT_EQ(
      PostManager.DisplayMsgBox(u"Notice", u"The settings were lost, so the defaults have been loaded.", 0x12, &result),
      EFI_SUCCESS);
  EXPECT_TRUE(keyboard.Done());
}

TEST_F(MessageBoxes, GiveTheButtonChosen) {
  // The highlight stops at either end instead of wrapping: two presses of Right stay on No, two of
  // Left on Ok. Esc answers 1 even where Ok, number 0, is the sole button. Without buttons Enter
  // is ignored, or the Esc after it would be left in the script.
  const struct {
    uint8_t type;
    Steps keys;
    uint8_t button;
  } cases[] = {
      {kBoxYesNo, {kEnter}, 0},
      {kBoxYesNo, {SCAN_RIGHT, SCAN_RIGHT, ExpectHighlighted(u"No"), kEnter}, 1},
      {kBoxOkCancel, {SCAN_RIGHT, ExpectHighlighted(u"Cancel"), SCAN_LEFT, SCAN_LEFT, u"x", kEnter}, 0},
      {kBoxOk, {SCAN_RIGHT, kEnter}, 0},
      {kBoxOk, {SCAN_ESC}, 1},
      {kBoxNoButtons, {kEnter, SCAN_ESC}, 1},
      {kBoxCustomButtons, {SCAN_RIGHT, kEnter}, 0},  // it has none
  };
  for (const auto& [type, keys, button] : cases) {
    keyboard.Script(keys);
    EXPECT_EQ(PostManager.DisplayMsgBox(u"?", u"So", type, &result), EFI_SUCCESS);
    EXPECT_EQ(result, button) << int{type};
    EXPECT_TRUE(keyboard.Done());
  }
}

TEST_F(MessageBoxes, WorkInsideANotificationAndRestoreTheScreenInSetup) {
  SetPostState(PostPhase::SetupRunning);
  // WaitForEvent refuses to wait above TPL_APPLICATION, so the box must get its keys in another
  // way here.
  const ScopedTpl level(TPL_CALLBACK);
  keyboard.Script({[&] { EXPECT_TRUE(console.Shows(u"Quit without saving?")); }, SCAN_RIGHT, kEnter});
  EXPECT_EQ(ShowMessageBoxFromDescriptor(GetEngineMessage(EngineMessage::ExitWithoutSaving), kBoxYesNo), 1);
  EXPECT_EQ(Picture(), "");
}

TEST_F(MessageBoxes, ExtendedBoxHasItsOwnButtonsAndKeys) {
  EXPECT_EQ(ShowEx(kBoxCustomButtons), EFI_INVALID_PARAMETER);
  EXPECT_EQ(ShowEx(kBoxCustomButtons, {1, 2, 3, 4, 5}), EFI_UNSUPPORTED);
  // Both refusals, for no buttons and for five, must come before anything is drawn.
  EXPECT_EQ(Picture(), "");

  keyboard.Script({u"x", ExpectPicture(R"(
┌────── Fan ──────┐
│                 │
│ It stands still │
│                 │
└── F1 goes on ───┘)"),
                   SCAN_F1});
  // With a list of keys the box ignores x and closes on F1, although that is the second entry. The
  // key is reported through pressed, while result says that no button was chosen.
  EXPECT_EQ(ShowEx(kBoxNoButtons, {}, {{SCAN_F2}, {SCAN_F1}}), EFI_SUCCESS);
  EXPECT_EQ(pressed.scanCode, SCAN_F1);
  EXPECT_EQ(result, kNoAnswer);
  EXPECT_EQ(console.At(50, 15).attribute, 0x4F);

  keyboard.Script({u"x"});
  // With neither buttons nor keys listed, the same x closes the box.
  EXPECT_EQ(ShowEx(kBoxNoButtons), EFI_SUCCESS);

  keyboard.Script({u"x", SCAN_RIGHT, SCAN_RIGHT, SCAN_RIGHT, ExpectHighlighted(u"Cancel"), kEnter});
  EXPECT_EQ(ShowEx(kBoxCustomButtons, {STR_YES, STR_NO, STR_CANCEL}), EFI_SUCCESS);
  EXPECT_EQ(result, 2);
}

TEST_F(MessageBoxes, ProgressBoxFollowsItsOwner) {
  EXPECT_EQ(Progress(ProgressBoxAction::Update), EFI_UNSUPPORTED);
  std::u16string legend = u"Do not switch off";
  // The message of 43 characters sets the inner width that the later pictures and the cell count
  // rely on.
  ASSERT_EQ(PostManager.DisplayProgressBox(ProgressBoxAction::Open, u"Update", std::u16string(43, u'x').c_str(),
                                           legend.c_str(), 0, &box, nullptr),
            EFI_SUCCESS);
  // Overwrites the caller's legend while the box is open. The picture below still has the old
  // words, so the box may not read the caller's buffer again.
  legend.assign(100, u'#');
  keyboard.Press(SCAN_ESC);
  EXPECT_EQ(Progress(ProgressBoxAction::Update, 37, u"Writing\r\nblock 3"), EFI_SUCCESS);
  EXPECT_EQ(pressed.scanCode, SCAN_ESC);
  EXPECT_EQ(Picture(), R"(
┌───────────────── Update ──────────────────┐
│                                           │
│                  Writing                  │
│                  block 3                  │
│                                           │
├────────────────────37%────────────────────┤
│█████████████                              │
└──────────── Do not switch off ────────────┘)");
  // 250 is cut to 100 percent, which fills all 43 cells, and a null message keeps the previous
  // one.
  Progress(ProgressBoxAction::Update, 250);
  EXPECT_EQ(FilledCells(), 43u);
  EXPECT_TRUE(console.Shows(u"─100%─") && console.Shows(u"block 3"));
  EXPECT_EQ(Progress(ProgressBoxAction::Close), EFI_SUCCESS);
}

TEST_F(MessageBoxes, InformationBoxGivesWayToTheNextAndToItsTimer) {
  EFI_EVENT timer = nullptr;
  EXPECT_EQ(PostManager.DisplayInfoBox(u"First", u"A rather long message", 1, &timer), EFI_SUCCESS);
  EXPECT_NE(timer, nullptr);
  EXPECT_EQ(PostManager.DisplayInfoBox(u"Next", u"Short", 3, &timer), EFI_SUCCESS);
  // The first box's one second is long over, yet its timer must not take down the second box,
  // which stands until three seconds have passed. The narrow picture also shows that nothing of
  // the wider box is left beside it.
  host::Advance(2900ms);
  EXPECT_EQ(Picture(), R"(
┌ Next ─┐
│       │
│ Short │
│       │
└───────┘)");
  host::Advance(200ms);
  EXPECT_EQ(Picture(), "");
}

TEST_F(MessageBoxes, LateTimerLeavesALoadersScreenAlone) {
  EXPECT_EQ(PostManager.DisplayInfoBox(u"Note", u"Wait", 1, nullptr), EFI_SUCCESS);
  SetPostState(PostPhase::Booting);
  // Counts characters instead of comparing pictures, since writing blanks over blanks would not
  // show in a picture.
  const size_t written = console.CharactersWritten();
  host::Advance(2s);
  EXPECT_EQ(console.CharactersWritten(), written);
}

TEST_F(MessageBoxes, BootFlowMessageStandsOnAClearedScreen) {
  EXPECT_EQ(gST->ConOut->OutputString(gST->ConOut, u"old"), EFI_SUCCESS);
  ShowBootFlowMessage(STR_ENTERING_BOOT_MENU, 2);
  EXPECT_TRUE(console.Shows(u"│ Entering Boot Menu... │") && !console.Shows(u"old"));
}

TEST_F(MessageBoxes, ReportALackOfMemoryAsAnError) {
  keyboard.Script({SCAN_ESC});
  ForEachFailedAllocation([&] {
    const EFI_STATUS status = ShowEx(kBoxCustomButtons, {STR_OK});
    // Esc is scripted once for all runs. A run that fails before reading it must report the lack
    // of memory, and the run that reads it must succeed.
    EXPECT_EQ(status, keyboard.Done() ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES);
    EXPECT_EQ(CurrentAction, nullptr);
  });
}

}  // namespace
