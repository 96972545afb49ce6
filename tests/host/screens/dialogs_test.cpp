/*
 * Opens the modal dialogs of setup, works them with simulated keys and clicks, and checks the
 * texts on screen, the focus and the stored variables. Calls that wait for an answer are started
 * with RunInLoop, which comes back while the box is still open, so the next statement of a test
 * can look at the box and press its keys. Setup has to be entered before a dialog is asked for:
 * ExitPage and PasswordDialog do so in SetUp, the tests on Dialogs do it themselves.
 */
#include <gmock/gmock.h>

#include "base/signal_guids.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/leaving_setup.h"
#include "forms/variables/variable_cache.h"
#include "gui/controls/choices/list_selection.h"
#include "screens/dialogs/confirm_dialog.h"
#include "screens/dialogs/dialog_frame.h"
#include "screens/dialogs/edit_box_dialog.h"
#include "screens/front/change_list.h"
#include "screens/front/front_page.h"
#include "string_ids.h"
#include "tests/host/support/setup_fixture.h"

namespace {

using testing::ElementsAre;

constexpr CHAR16 kEnter = u'\r';
constexpr CHAR16 kTab = u'\t';

class Dialogs : public SetupTest {
 protected:
  Dialogs() { AddBootOption(1, "linux"); }

  void Push(std::u16string_view button) { Click(ElementOf(button)); }
  // Compares the page on screen itself, so it is false as long as a dialog has taken the place of
  // the advanced frame.
  static bool BackInSetup() { return gScreens->pageOnScreen.get() == gScreens->advancedFrame.get(); }
  static gfx::IntRect BoundsOf(ItemKey key) { return FindItemNode(gScreens->pageOnScreen, key)->element->GetBounds(); }

  // The answer arrives when the box has closed.
  void Ask(const CHAR16* message, uint8_t type, std::optional<uint8_t>& answer) {
    // The box outlives this call: answer refers to a variable of the test and message is a bare
    // pointer, so both have to stay alive until the box has closed.
    RunInLoop([message, type, &answer] {
      uint8_t result = kNoAnswer;
      EXPECT_EQ(Post().DisplayMsgBox(u"Driver", message, type, &result), EFI_SUCCESS);
      // Set only after DisplayMsgBox has returned; until then the test sees nullopt and can tell
      // an open box from an answered one.
      answer = result;
    });
  }
};

TEST_F(Dialogs, KeysPressedWhileSetupLoadsOpenNothingOnceItShows) {
  // The presses come while setup is still loading. Had they been kept, one would open a dialog as
  // soon as setup shows.
  OnSignal(kSetupEnterSignal, [this] {
    for (int i = 0; i < 3; ++i) keyboard.Press(SCAN_F2);
  });
  EnterSetup(SCAN_F2);
  EXPECT_TRUE(BackInSetup());
  // The same key works now, so the check above cannot pass merely because F2 does nothing.
  Press(SCAN_F2);
  EXPECT_FALSE(BackInSetup());  // "Load Previous Values"
  Push(u"Cancel");
  EXPECT_TRUE(BackInSetup());
}

// The dialogs that other code asks for

TEST_F(Dialogs, AMessageBoxHasTheButtonsOfItsTypeAndGivesTheAnswer) {
  struct Case {
    uint8_t type;
    std::vector<std::u16string> buttons;
    std::vector<host::Key> keys;
    uint8_t answer;
  };
  // The answer is the position of the chosen button, from 0. Right moves from Yes to No, so Enter
  // gives 1. F10 and F5 leave the box alone, so Enter still takes Ok and gives 0. Esc gives 1, the
  // same as Cancel.
  const Case cases[] = {
      {kBoxOk, {u"Ok"}, {kTab, kEnter}, 0},
      {kBoxYesNo, {u"Yes", u"No"}, {SCAN_RIGHT, kEnter}, 1},
      {kBoxOkCancel, {u"Ok", u"Cancel"}, {SCAN_F10, SCAN_F5, kEnter}, 0},
      {kBoxOkCancel, {u"Ok", u"Cancel"}, {SCAN_ESC}, 1},
  };
  EnterSetup();
  FocusRow(u"Security");
  for (Case each : cases) {
    std::optional<uint8_t> answer;
    Ask(u"Go on?", each.type, answer);
    each.buttons.insert(each.buttons.begin(), {u"Driver", u"Go on?"});
    EXPECT_EQ(Texts(), each.buttons);
    EXPECT_EQ(BoundsOf(kDialogOk).left, each.type == kBoxOk ? 480 : 520);
    for (const host::Key key : each.keys) Press(key);
    EXPECT_EQ(answer, each.answer);
    EXPECT_EQ(Focused(), u"Security");
    EXPECT_FALSE(gModalDialogActive);
  }
  // Four boxes have come and gone; what they covered must look as if the whole screen had been
  // painted anew.
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(Dialogs, AQuestionGoesOnWaitingAfterABoxInsideIt) {
  EnterSetup();
  std::optional<uint8_t> outer, inner;
  Ask(u"Erase everything?", kBoxYesNo, outer);
  Ask(u"Picture saved", kBoxOk, inner);
  Press(kEnter);
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(outer, std::nullopt);
  EXPECT_THAT(Texts(), ElementsAre(u"Driver", u"Erase everything?", u"Yes", u"No"));
  // The flag has to outlast the inner box, as the outer one is still open; clearing it whenever a
  // box closes would fail here.
  EXPECT_TRUE(gModalDialogActive);
  Press(SCAN_ESC);
  EXPECT_EQ(outer, 1);
  EXPECT_TRUE(BackInSetup());
}

TEST_F(Dialogs, TheBandGrowsForALongMessage) {
  EnterSetup();
  std::u16string message;
  for (int line = 0; line < 24; ++line) message += u"One more line\r\n";
  std::optional<uint8_t> answer;
  Ask(message.c_str(), kBoxOk, answer);
  EXPECT_LE(ElementOf(message).GetBounds().bottom, BoundsOf(kDialogFooter).top);
  EXPECT_LE(BoundsOf(kDialogBand).bottom, 768);
  Press(kEnter);
}

TEST_F(Dialogs, AMenuGivesThePositionInTheCallersArray) {
  EnterSetup();
  // The hidden entry takes position 0, and the text STR_BBS_USB stands at both 1 and 4, so neither
  // a count without the hidden entry nor a search by text would give the right position.
  PostMenuItem items[] = {{.string = PostMenuItem::kHiddenString},
                          {.string = STR_BBS_USB},
                          {.string = STR_BBS_FLOPPY, .kind = PostMenuKind::Key},
                          {.string = STR_BBS_CDROM},
                          {.string = STR_BBS_USB}};
  EFI_STATUS status = EFI_NOT_READY;
  uint16_t selection = 99;
  const auto open = [&](uint16_t count) {
    RunInLoop([&, count] {
      status = Post().DisplayPostMenu(nullptr, STR_SELECT_BOOT_DEVICE, STR_BOOT_MENU_HELP, items, count, &selection);
    });
  };

  open(5);
  EXPECT_TRUE(MatchesReference(CaptureScreen(BoundsOf(kDialogBand)), "dialog-list"));
  EXPECT_EQ(items[0].kind, PostMenuKind::Hidden);
  Press(SCAN_END);
  Press(kEnter);
  EXPECT_EQ(status, EFI_SUCCESS);
  EXPECT_EQ(selection, 4);

  // Neither Esc nor Ok chooses, whatever was chosen the last time.
  for (const auto& keys : {std::vector<host::Key>{SCAN_ESC}, {SCAN_DOWN, kTab, kEnter}}) {
    open(5);
    for (const host::Key key : keys) Press(key);
    // Puts EFI_NOT_READY back, so the next round cannot pass on the status of this one.
    EXPECT_EQ(std::exchange(status, EFI_NOT_READY), EFI_UNSUPPORTED);
    // 1 is the first entry that is not hidden. The 4 chosen before is gone, and the Down of the
    // second round does not count either.
    EXPECT_EQ(selection, 1);
    EXPECT_TRUE(BackInSetup());
  }

  open(1);
  EXPECT_EQ(status, EFI_UNSUPPORTED);
  EXPECT_TRUE(Shows(u"No Valid File Available in the Selected File System"));
}

TEST_F(Dialogs, ProgressIsPaintedBeforeTheCallReturns) {
  EnterSetup();
  void* box = nullptr;
  const auto report = [&](ProgressBoxAction action, UINTN percent, void** handle) {
    return Post().DisplayProgressBox(action, u"Erasing", u"Please wait", nullptr, percent, handle, nullptr);
  };
  // Open and Update run inside one call of the loop, so what is painted by the end of Update was
  // painted by Update itself.
  RunInLoop([&] {
    EXPECT_EQ(report(ProgressBoxAction::Open, 0, &box), EFI_SUCCESS);
    TakeBlits();
    EXPECT_EQ(report(ProgressBoxAction::Update, 40, &box), EFI_SUCCESS);
    EXPECT_FALSE(TakeBlits().empty());
    // Without a handle the update is refused, so the text below still says 40%, not 90%.
    EXPECT_EQ(report(ProgressBoxAction::Update, 90, nullptr), EFI_UNSUPPORTED);
  });
  EXPECT_THAT(Texts(), ElementsAre(u"Erasing", u"Please wait", u"Progress: 40%"));
  EXPECT_FALSE(CMainWindow::GetInstance().GetCursor().IsVisible());
  RunInLoop([&] { report(ProgressBoxAction::Close, 0, &box); });
  EXPECT_TRUE(BackInSetup());
  EXPECT_TRUE(CMainWindow::GetInstance().GetCursor().IsVisible());
}

TEST_F(Dialogs, TheEditBoxChangesTheTextOnlyOnEnterOrOk) {
  EnterSetup();
  std::vector<CHAR16> text = {u'a', 0, 0, 0, 0};
  const auto open = [&](EFI_HII_HANDLE strings) {
    RunInLoop([&, strings] {
      // EFI_SUCCESS comes back after Cancel too, so the status does not tell whether the text was
      // changed.
      EXPECT_EQ(ShowEditBoxDialog(strings, STR_WARNING, STR_ENTER_SETUP, text.data(), 4), EFI_SUCCESS);
    });
  };
  open(EngineHiiHandle);
  EXPECT_THAT(Texts(), ElementsAre(u"WARNING", u"Enter Setup", u"a", u"Ok", u"Cancel"));
  Type(u"b\r");
  EXPECT_EQ(std::u16string(text.data()), u"ab");

  open(nullptr);
  EXPECT_TRUE(Shows(u"Edit Box"));
  Type(u"x");
  Push(u"Cancel");
  EXPECT_EQ(std::u16string(text.data()), u"ab");

  open(nullptr);
  // The text ab leaves room for two of the five characters: c and d are taken, e, f and g are
  // dropped.
  Type(u"cdefg");
  Push(u"Ok");
  EXPECT_EQ(std::u16string(text.data()), u"abcd");
  EXPECT_TRUE(BackInSetup());
}

TEST_F(Dialogs, ANumberOutOfRangeIsRefusedAndKeepsTheFocus) {
  EnterSetup();
  OpenTab(u"Boot");
  FocusRow(u"Wait for a Key (s)");
  Type(u"\b70000\r");
  EXPECT_THAT(Texts(), ElementsAre(u"ERROR", u"Invalid Input Range", u"Ok"));
  Press(kEnter);
  EXPECT_EQ(Focused(), u"Wait for a Key (s)");
  EXPECT_EQ(TextsIn(FindRow(u"Wait for a Key (s)")->element).back(), u"3");
}

// Saving and discarding

class ExitPage : public Dialogs {
 protected:
  void SetUp() override { EnterSetup(); }

  void Rename(std::u16string_view name) {
    OpenTab(u"Main");
    FocusRow(u"Computer Name");
    // One backspace for each character shown, so the old name goes whatever its length.
    Type(std::u16string(ShownName().size(), u'\b'));
    Type(name);
    Press(kEnter);
  }
  void Confirm(std::u16string_view command) {
    OpenTab(u"Exit");
    OpenRow(command);
    Press(kEnter);
  }
  // Opens the Main tab to read the row, so a test has another page before it after the call. The
  // value is the last text of the row.
  std::u16string ShownName() {
    OpenTab(u"Main");
    return TextsIn(FindRow(u"Computer Name")->element).back();
  }
  // Looks for the UTF-16 bytes of the name anywhere in a stored variable called Setup, two bytes a
  // character, so "saved" is a search for 10 bytes. The terminator is not part of it: a longer
  // name that contains this one matches too.
  static bool IsStored(std::u16string_view name) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    return std::any_of(host::AllVariables().begin(), host::AllVariables().end(), [&](const host::Variable& each) {
      const auto end = each.data.end();
      return each.name == u"Setup" && std::search(each.data.begin(), end, bytes, bytes + 2 * name.size()) != end;
    });
  }
};

TEST_F(ExitPage, SavesDiscardsAndLoadsDefaultsWithoutLeaving) {
  Rename(u"saved");
  Confirm(u"Save Changes");
  EXPECT_TRUE(IsStored(u"saved"));
  EXPECT_EQ(Focused(), u"Save Changes");

  // The user defaults take the edited name "mine" while the store still holds "saved", so
  // discarding gives "saved" and restoring gives "mine".
  Rename(u"mine");
  Confirm(u"Save as User Defaults");
  Confirm(u"Discard Changes");
  EXPECT_EQ(ShownName(), u"saved");
  Confirm(u"Restore User Defaults");
  EXPECT_EQ(ShownName(), u"mine");

  Press(SCAN_F5);
  Push(u"Cancel");
  EXPECT_EQ(ShownName(), u"mine");
  Press(SCAN_F5);
  Push(u"Ok");
  EXPECT_EQ(ShownName(), u"KOVA");
  // Loading defaults changes just the settings being edited; the store keeps its name until the
  // next save.
  EXPECT_TRUE(IsStored(u"saved"));
}

// A first blank replaces the old name as any other first key does, and the box takes no more than the name holds, so
// what it shows is what is stored.
TEST_F(ExitPage, ANewNameReplacesTheOldFromItsFirstKeyAndIsStoredAsShown) {
  OpenTab(u"Main");
  FocusRow(u"Computer Name");
  // 27 characters are typed and 20 kept: the blank and the letters a to s.
  Type(u" abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(TextsIn(FindRow(u"Computer Name")->element).back(), u" abcdefghijklmnopqrs");
  Press(kEnter);
  Confirm(u"Save Changes");
  EXPECT_EQ(ShownName(), u" abcdefghijklmnopqrs");
  EXPECT_TRUE(IsStored(u" abcdefghijklmnopqrs"));
  EXPECT_FALSE(IsStored(u"KOVA"));
}

struct Leaving {
  const CHAR16* command;
  bool savedBefore;
  bool stores;
  bool resets;
};

class WaysOut : public ExitPage, public testing::WithParamInterface<Leaving> {};

TEST_P(WaysOut, StoreAndResetAsTheySay) {
  SetResetOnExit(ResetReason::SettingNeedsReset);
  if (GetParam().savedBefore) Confirm(u"Save Changes");
  Rename(u"changed");
  Confirm(GetParam().command);
  RunFor(5s);
  EXPECT_EQ(IsStored(u"changed"), GetParam().stores);
  EXPECT_EQ(reset.has_value(), GetParam().resets);
  EXPECT_EQ(events.size(), GetParam().resets ? 0u : 1u);
}

// The second and third case use the same command. Without an earlier save the reset marked as
// needed is not carried out; after one it is, though the new name is still not stored.
INSTANTIATE_TEST_SUITE_P(Dialogs, WaysOut,
                         testing::Values(Leaving{u"Save Changes and Exit", false, true, true},
                                         Leaving{u"Discard Changes and Exit", false, false, false},
                                         Leaving{u"Discard Changes and Exit", true, false, true},
                                         Leaving{u"Discard Changes and Reset", false, false, true}));

TEST_F(ExitPage, AFailedSaveSaysSoAndLosesNothing) {
  Rename(u"precious");
  host::FailWritesOf(u"Setup");
  Confirm(u"Save Changes and Exit");
  EXPECT_THAT(Texts(), ElementsAre(u"ERROR", u"Some settings could not be saved.", u"Ok"));
  Press(kEnter);
  EXPECT_EQ(ShownName(), u"precious");

  host::FailWritesOf(u"Setup", EFI_SUCCESS);
  Confirm(u"Save Changes");
  EXPECT_TRUE(IsStored(u"precious"));
}

TEST_F(Dialogs, AWrittenBootOrderSurvivesTheNextSave) {
  AddBootOption(2, "other");
  EnterSetup();
  ASSERT_TRUE(gPendingBootOrder->Append(2) && gPendingBootOrder->Append(1));
  for (const CONFIRM_ACTION action : {CONFIRM_ACTION::WriteBootOrder, CONFIRM_ACTION::Save}) {
    // The first round writes the order, the second saves the settings, which must not bring an
    // older order back.
    RunInLoop([action] { ShowConfirmDialog(EngineMessage::SaveAndExit, action); });
    Press(kEnter);
    // Two bytes a number, low byte first: 2, 0 is option 2 and 1, 0 is option 1.
    EXPECT_EQ(host::StoredVariable(u"BootOrder"), (host::Bytes{2, 0, 1, 0}));
  }
}

TEST_F(Dialogs, HelpFitsTheBandAndOtherKeysDoNotReplaceIt) {
  EnterSetup();
  Press(SCAN_F1);
  EXPECT_EQ(BoundsOf(kDialogBand).top, 229);
  for (const uint16_t key : {SCAN_F2, SCAN_F5, SCAN_F10}) Press(key);
  EXPECT_TRUE(Shows(u"General Help"));
  Press(SCAN_ESC);
  EXPECT_TRUE(BackInSetup());
}

// Passwords

class PasswordDialog : public Dialogs {
 protected:
  void SetUp() override {
    EnterSetup();
    OpenRow(u"Security");
    OpenRow(u"Administrator Password");
  }

  // Enter leads from field to field, and from the last one to Ok.
  void Fill(std::initializer_list<std::u16string_view> fields) {
    // An empty text leaves a field as it is, so what was typed there earlier still counts. The
    // texts have to reach the last field, or the Enter at the end does not meet Ok.
    for (const std::u16string_view field : fields) {
      Type(field);
      Press(kEnter);
    }
    Press(kEnter);
  }
  // Fits only while no password is set: the dialog then has two fields, and later it asks for the
  // current password first.
  void SetAndReopen(std::u16string_view password) {
    Fill({password, password});
    OpenRow(u"Administrator Password");
  }
  // Reads the settings being edited, not the stored variable, and compares the encoded forms over
  // 40 bytes.
  static bool PasswordIs(const CHAR16* password) {
    const EngineSettings settings = *GetEngineSettings();
    return memcmp(settings.adminPassword, EncodePassword(password, 40).get(), 40) == 0;
  }
};

// A save lists a password by its state, in the language of setup, and never by its text.
TEST_F(PasswordDialog, TheChangeListTellsOfAPasswordByItsStateAlone) {
  const auto lines = [] {
    std::vector<std::u16string> texts;
    for (const PoolPtr<CHAR16>& line : BuildChangeList()) texts.emplace_back(line.get());
    return texts;
  };
  SetAndReopen(u"first");
  Press(SCAN_ESC);
  EXPECT_THAT(lines(), ElementsAre(u"Administrator Password [Not Installed]->[Installed]"));
  std::copy_n("de-DE", 6, CurrentLanguage);
  EXPECT_THAT(lines(), ElementsAre(testing::Truly([](const std::u16string& line) {
                return line.ends_with(u" [Nicht installiert]->[Installiert]");
              })));
  std::copy_n("en-US", 6, CurrentLanguage);

  OpenRow(u"Administrator Password");
  Fill({u"first", u"", u""});
  Push(u"Ok");
  EXPECT_THAT(lines(), testing::IsEmpty()) << "as it was at entry";
}

TEST_F(PasswordDialog, RefusesAShortOrMistypedPasswordAndStoresAGoodOne) {
  EXPECT_FALSE(Shows(u"Enter Current Password"));
  // Too short, two that differ, and two empty ones: with no password set there is nothing to
  // clear, so empty fields are refused as well.
  for (const auto& [first, second] : {std::pair{u"ab", u"ab"}, {u"secret", u"secrets"}, {u"", u""}}) {
    Fill({first, second});
    EXPECT_TRUE(Shows(u"Invalid Password"));
    EXPECT_TRUE(PasswordIs(u""));
    Press(kEnter);
  }
  // Letters beyond ASCII and beyond the twentieth are not taken.
  Fill({u"a\bsécret7890123456789012", u"SCRET789012345678901"});
  // The backspace removes the a and the é is not taken, which leaves 21 characters, and the last
  // digit is one too many. The 20 that are kept match the capitals of the second field, so letter
  // case does not count.
  EXPECT_TRUE(PasswordIs(u"SCRET789012345678901"));
  EXPECT_EQ(Focused(), u"Administrator Password");
}

// Blanks are characters of a password like any other that the prompts at power-on and at setup entry take.
TEST_F(PasswordDialog, KeepsTheBlanksOfAPassword) {
  Fill({u" my pass word~", u" my pass word~"});
  EXPECT_TRUE(PasswordIs(u" MY PASS WORD~"));
  OpenRow(u"Administrator Password");
  Type(u" my pass");
  EXPECT_TRUE(Shows(u"********"));
  // Goes on in the same field, which then holds the whole password. With the new one left empty
  // this asks to clear it, and the question comes only after the right current password.
  Fill({u" word~", u"", u""});
  EXPECT_TRUE(Shows(u"Clear Old Password. Continue?"));
}

TEST_F(PasswordDialog, NeedsTheCurrentPasswordOnARetryToo) {
  SetAndReopen(u"first");
  Type(u"wrong");
  EXPECT_TRUE(MatchesReference(CaptureScreen(BoundsOf(kDialogBand)), "dialog-password"));
  EXPECT_TRUE(Shows(u"*****"));
  // The first text is empty because "wrong" already stands in that field. On the retry below it is
  // empty because no current password is given, and the new one is refused again.
  Fill({u"", u"second", u"second"});
  EXPECT_TRUE(Shows(u"Invalid Current Password. Retry?"));
  Press(kEnter);
  Fill({u"", u"second", u"second"});
  EXPECT_TRUE(Shows(u"Invalid Password"));
  EXPECT_TRUE(PasswordIs(u"first"));
  Press(kEnter);
  Fill({u"FIRST", u"second", u"second"});
  EXPECT_TRUE(PasswordIs(u"second"));
}

TEST_F(PasswordDialog, ClearsThePasswordOnlyAfterItsWarning) {
  SetAndReopen(u"first");
  Fill({u"first", u"", u""});
  EXPECT_TRUE(Shows(u"Clear Old Password. Continue?"));
  Push(u"Cancel");
  EXPECT_THAT(Texts(), ElementsAre(u"Enter Password", u"Enter Current Password", u"Create New Password",
                                   u"Confirm New Password", u"Ok", u"Cancel"));
  EXPECT_TRUE(PasswordIs(u"first"));
  Fill({u"first", u"", u""});
  Push(u"Ok");
  EXPECT_TRUE(PasswordIs(u""));
  EXPECT_TRUE(BackInSetup());
}

}  // namespace
