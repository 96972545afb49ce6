// What the user does to rows: of another driver's form, and of the board's lists.
#include "base/state.h"
#include "engine/browser/form_browser.h"
#include "forms/records/form_tables.h"
#include "forms/screen_calls.h"
#include "forms/strings/hii_strings.h"
#include "forms/variables/leaving_setup.h"
#include "forms/variables/variable_cache.h"
#include "lib/variables.h"
#include "screens/core/item_values.h"
#include "screens/front/change_list.h"
#include "tests/host/support/fake_form_driver.h"
#include "tests/host/support/fake_legacy_bios.h"
#include "tests/host/support/setup_fixture.h"

namespace {

using host::Bytes;
using host::kEnter;
using testing::ElementsAre;

// Rows are found by their prompt, and keys and clicks go through the fixture as a user's would.
// The helpers depend on the order of a row's texts, with the prompt first and the value second.
class ItemEventsTest : public SetupTest {
 protected:
  static std::vector<std::u16string> RowTexts(std::u16string_view prompt) {
    const ITEM_NODE* row = FindRow(prompt);
    return row ? TextsIn(row->element) : std::vector<std::u16string>{};
  }
  static std::u16string ValueOf(std::u16string_view prompt) {
    const auto texts = RowTexts(prompt);
    return texts.size() > 1 ? texts[1] : u"<none>";
  }

  // Counts steps from the entry that is focused when the list opens, which is the current choice,
  // so the same number of steps can end on another entry after an earlier change.
  void ChooseNext(std::u16string_view prompt, int steps = 1) {
    OpenRow(prompt);
    for (int i = 0; i < steps; ++i) Press(SCAN_DOWN);
    Press(kEnter);
  }
  // Types straight into the focused row without opening it first; what is typed replaces the old
  // value.
  void Enter(std::u16string_view prompt, std::u16string_view text) {
    FocusRow(prompt);
    Type(text);
    Press(kEnter);
  }
};

// Another driver's form

class DriverRowsTest : public ItemEventsTest {
 protected:
  // These ids run from 4 to 12 and share one string list with Ifr's own title and help ids, so
  // they must stay clear of those.
  enum Text : EFI_STRING_ID { kSpeed = 4, kSlow, kFast, kOn, kLevel, kName, kDay, kMore, kSecond };
  // Speed takes bytes 0 to 3, On byte 4, Level bytes 5 and 6, Name 8 to 15 as four UTF-16 units,
  // and Day 16 to 19. Level starts at an odd offset, and byte 7 belongs to no question.
  enum Offset : uint16_t { kSpeedAt = 0, kOnAt = 4, kLevelAt = 5, kNameAt = 8, kDayAt = 16, kSize = 20 };
  static constexpr EFI_GUID kStore = "0A0B0C0D-1112-4314-8516-171819202122"_guid;
  static constexpr uint8_t kCalls = EFI_IFR_FLAG_CALLBACK;

  DriverRowsTest() {
    // Read by those offsets, this is Speed 1, On 0, Level 7, Name "abc" and the date 2027-03-09,
    // as 0x07EB is 2027. Its length must stay kSize.
    driver.store = {1, 0, 0, 0, 0, 7, 0, 0, 'a', 0, 'b', 0, 'c', 0, 0, 0, 0xEB, 0x07, 3, 9};
    Ifr ifr = Ifr().Formset().Varstore(1, kStore, "Nv", kSize).Form(1);
    // This question alone carries the reset flag, so ResetOnExit tells whether a change of Speed
    // was accepted.
    ifr.OneOf({1, 1, kSpeedAt, kCalls | EFI_IFR_FLAG_RESET_REQUIRED, kSpeed}, 4);
    // The four bytes of 0x01020304 all differ, so a write that is too narrow or in the wrong byte
    // order shows up.
    ifr.Option(kSlow, 1, 4).Option(kFast, 0x01020304, 4).End();
    ifr.Checkbox({2, 1, kOnAt, 0, kOn}).End();
    // Level disappears while question 2, the checkbox On, is 1. End(2) closes the numeric and the
    // condition around it.
    ifr.SuppressIf().EqIdVal(2, 1).Numeric({3, 1, kLevelAt, kCalls, kLevel}, 2, 0, 999).End(2);
    ifr.String({4, 1, kNameAt, 0, kName}, 0, 4).End();
    ifr.Date({5, 1, kDayAt, 0, kDay}).End();
    ifr.Ref(2, {6, 0, 0, kCalls, kMore}).End();
    // Question 7 lies over the same byte as question 2 on the first form.
    ifr.Form(2, kSecond).Checkbox({7, 1, kOnAt, 0, kOn});
    driver.Publish(ifr, {{Ifr::kFormsetTitle, u"Gadget"},
                         {Ifr::kFormsetHelp, u"The gadget's settings"},
                         {kSpeed, u"Speed"},
                         {kSlow, u"Slow"},
                         {kFast, u"Fast"},
                         {kOn, u"On"},
                         {kLevel, u"Level"},
                         {kName, u"Name"},
                         {kDay, u"Day"},
                         {kMore, u"More"},
                         {kSecond, u"Second"}});
  }

  // A failed ASSERT here leaves only this helper, and the test goes on. Bytes of driver.store that
  // a test wants different are set before the call.
  void OpenGadget() {
    EnterSetup();
    OpenTab(u"Advanced");
    OpenRow(u"Gadget");
    ASSERT_EQ(PageTitle(), u"Gadget");
  }
  // Refuses whatever action the driver is called for, not only CHANGED, so it is installed once
  // the page is open.
  void RefuseChanges() {
    driver.onCallback = [](const auto&, auto&, auto&) { return EFI_ACCESS_DENIED; };
  }
  // Reads setup's cached copy of the variable and not driver.store. The questions share one store,
  // so the row of Speed leads to the bytes of them all; that row must be on the open page, as the
  // result of FindRow is not checked.
  static Bytes Cached(size_t offset, size_t size) {
    const ByteView bytes = VariableCache->Bytes(FindRow(u"Speed")->record->control->variableIndex);
    return {bytes.begin() + offset, bytes.begin() + offset + size};
  }

  FakeFormDriver driver;
};

TEST_F(DriverRowsTest, EachKindOfQuestionWritesItsWholeField) {
  OpenGadget();
  Enter(u"Level", u"300");
  // 300 is 0x012C, stored with the low byte first. A write of one byte would leave 0x2C, 0x00.
  EXPECT_EQ(Cached(kLevelAt, 2), (Bytes{0x2C, 0x01}));
  Enter(u"Name", u"z");
  // The shorter name must also clear the units that held "b" and "c", or the end of the old name
  // would stay in the variable.
  EXPECT_EQ(Cached(kNameAt, 8), (Bytes{'z', 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(ResetOnExit);

  ChooseNext(u"Speed");
  EXPECT_EQ(Cached(kSpeedAt, 4), (Bytes{4, 3, 2, 1}));
  EXPECT_EQ(ValueOf(u"Speed"), u"Fast");
  // The last call has to be the one for this change, and it carries the full 32-bit value.
  EXPECT_EQ(driver.calls.back(), (FakeFormDriver::Call{EFI_BROWSER_ACTION_CHANGED, 1, 2, 0x01020304}));
  EXPECT_TRUE(ResetOnExit);

  // Opening a checkbox row toggles it. On becomes 1, which meets Level's condition and takes that
  // row away.
  OpenRow(u"On");
  EXPECT_EQ(Cached(kOnAt, 1), Bytes{1});
  EXPECT_FALSE(Shows(u"Level"));
  EXPECT_TRUE(driver.routed.empty());
  // A row has just vanished, so this catches pixels that the partial repaint left behind.
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(DriverRowsTest, WhatIsTypedCountsWithoutEnter) {
  OpenGadget();
  FocusRow(u"Name");
  Type(u"x-y");
  // Moving away commits the text, and the focus lands on Level, the next row up while On is 0. The
  // digits typed below therefore go there.
  Press(SCAN_UP);
  EXPECT_EQ(Cached(kNameAt, 8), (Bytes{'x', 0, '-', 0, 'y', 0, 0, 0}));
  Type(u"42");
  Press(SCAN_F10);
  // F10 commits the open edit before anything is confirmed. The 42 replaces the old 7 and is not
  // added to its digits.
  EXPECT_EQ(Cached(kLevelAt, 2), (Bytes{42, 0}));
}

TEST_F(DriverRowsTest, AFormThatTheDriverReplacesDuringAChangeIsShownAnew) {
  OpenGadget();
  // The forms are replaced from inside the callback for Level's own change, so the row being
  // handled goes away while its event is still running. Other actions pass untouched, which keeps
  // the replacement to that one moment.
  driver.onCallback = [this](const FakeFormDriver::Call& call, auto&, auto&) {
    if (call.action != EFI_BROWSER_ACTION_CHANGED) return EFI_SUCCESS;
    driver.ReplaceForms(Ifr().Formset().Varstore(1, kStore, "Nv", kSize).Form(1).Checkbox({2, 1, kOnAt, 0, kSecond}));
    return EFI_SUCCESS;
  };
  Enter(u"Level", u"5");
  EXPECT_FALSE(Shows(u"Level"));
  OpenRow(u"Second");
  Press(SCAN_ESC);
  // Back on the Advanced page there must be one link to the form: the new forms take the place of
  // the old ones and are not listed beside them.
  EXPECT_EQ(std::ranges::count(Texts(), u"Gadget"), 1);
}

TEST_F(DriverRowsTest, ADateWithItsOwnStoreLeavesTheClockAlone) {
  OpenGadget();
  EFI_TIME before, after;
  EXPECT_EQ(gRT->GetTime(&before, nullptr), EFI_SUCCESS);
  OpenRow(u"Day");
  // An open picker stops polling, and Enter, which closes it, has to start it again.
  EXPECT_FALSE(gScreens->polling);
  Press(SCAN_RIGHT);  // to the day
  Press(SCAN_UP);
  Press(kEnter);
  EXPECT_TRUE(gScreens->polling);
  // Only the day moves, from 9 to 10; year and month keep their bytes.
  EXPECT_EQ(Cached(kDayAt, 4), (Bytes{0xEB, 0x07, 3, 10}));
  EXPECT_EQ(gRT->GetTime(&after, nullptr), EFI_SUCCESS);
  // Hours and seconds are left out, as the clock may run on between the two readings.
  EXPECT_EQ(std::tie(after.Year, after.Month, after.Day), std::tie(before.Year, before.Month, before.Day));
}

TEST_F(DriverRowsTest, WhatTheDriverRefusesIsShownAsItWas) {
  OpenGadget();
  RefuseChanges();
  ChooseNext(u"Speed");
  EXPECT_EQ(ValueOf(u"Speed"), u"Slow");
  // The question asks for a reset, but a refused change must not leave one pending.
  EXPECT_FALSE(ResetOnExit);
  Enter(u"Level", u"12");
  EXPECT_EQ(ValueOf(u"Level"), u"7");
  // The link has the callback flag too, so the driver's refusal keeps the user on the page.
  OpenRow(u"More");
  EXPECT_EQ(PageTitle(), u"Gadget");

  driver.onCallback = nullptr;
  OpenRow(u"More");
  EXPECT_EQ(std::u16string(GetFormPathTitle(CurrentPageIndex).get()), u"Advanced\\Gadget\\Second");
}

TEST_F(DriverRowsTest, AValueWithoutAnOptionIsPutRightInItsWholeWidth) {
  // Sets the top byte, which makes Speed 0x77000001. Its low byte still equals option 1, so a
  // comparison of that byte alone would take the value for a valid one.
  driver.store[3] = 0x77;
  OpenGadget();
  EXPECT_EQ(Cached(kSpeedAt, 4), (Bytes{1, 0, 0, 0}));
}

TEST_F(DriverRowsTest, AClickOnAPromptFocusesItsValueAndADialogReturnsThere) {
  OpenGadget();
  Click(ElementOf(u"Name"));
  EXPECT_EQ(Focused(), u"Name");
  Press(SCAN_F5);
  Press(SCAN_ESC);
  EXPECT_EQ(Focused(), u"Name");
}

TEST_F(DriverRowsTest, SendFormShowsTheFormAndReturns) {
  ASSERT_EQ(LoadDriver(), EFI_SUCCESS);
  std::optional<EFI_STATUS> result;
  // The engine's own handle comes first, so a count of 1 offers nothing that can be shown, and a
  // count of 2 adds the driver's form.
  EFI_HII_HANDLE handles[] = {EngineHiiHandle, driver.Handle()};
  const auto send = [&](UINTN count) {
    return FormBrowser.SendForm(&FormBrowser, handles, count, nullptr, 0, nullptr, nullptr);
  };
  EXPECT_EQ(send(1), EFI_NOT_FOUND);
  // SendForm returns only when the user leaves the form, so it runs under Launch while the test
  // goes on pressing keys. Until then result is empty and equals no status.
  Launch([&] { result = send(2); });
  EXPECT_EQ(PageTitle(), u"Gadget");
  EXPECT_FALSE(Shows(u"Main"));
  OpenRow(u"On");
  Press(SCAN_ESC);
  Click(ElementOf(u"Ok"));
  EXPECT_EQ(result, EFI_SUCCESS);
  EXPECT_FALSE(InSetup);
  // The toggled checkbox was never saved, so leaving with Ok must not have written it to the
  // driver's store.
  EXPECT_EQ(driver.store[kOnAt], 0);
}

// The board's lists

class BootRowsTest : public ItemEventsTest {
 protected:
  // One option of each sort that the lists treat differently: 1 and 3 are plain, 2 is active but
  // hidden, and 4 is not active.
  BootRowsTest() {
    AddBootOption(1, "alpha", EFI_SUCCESS);
    AddBootOption(2, "secret", EFI_SUCCESS, LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN);
    AddBootOption(3, "gamma", EFI_SUCCESS);
    AddBootOption(4, "off", EFI_SUCCESS, 0);
  }

  void OpenBootTab() {
    EnterSetup();
    OpenTab(u"Boot");
  }
};

TEST_F(BootRowsTest, PrioritiesTradePlaces) {
  OpenBootTab();
  // Three rows stand for four options: alpha, gamma, and the inactive one as "Disabled". The
  // hidden one gets no row.
  EXPECT_EQ(ValueOf(u"Boot Option #3"), u"Disabled");
  EXPECT_EQ(FindRow(u"Boot Option #4"), nullptr);
  // Choosing gamma for the first place moves alpha to the place that gamma had, so no option is
  // listed twice or lost.
  ChooseNext(u"Boot Option #1");
  EXPECT_EQ(ValueOf(u"Boot Option #1"), u"gamma");
  EXPECT_EQ(ValueOf(u"Boot Option #2"), u"alpha");
}

TEST_F(BootRowsTest, BootNowListsWhatIsEnabledAndComesBackToTheSameScreen) {
  OpenBootTab();
  EXPECT_EQ(FindRow(u"secret"), nullptr);
  EXPECT_EQ(FindRow(u"off"), nullptr);
  OpenRow(u"gamma");
  EXPECT_THAT(events, ElementsAre("gamma"));
  EXPECT_EQ(Focused(), u"gamma");
  EXPECT_TRUE(MatchesFullRepaint());

  // With a reset pending, the option must not start before the user has answered, so events still
  // holds gamma alone.
  SetResetOnExit(ResetReason::SettingNeedsReset);
  OpenRow(u"alpha");
  EXPECT_TRUE(Shows(u"Save configuration and reset?"));
  EXPECT_THAT(events, ElementsAre("gamma"));
}

TEST_F(BootRowsTest, OneRowDeletesAnyOption) {
  StoreDriverOption(5, {u"helper"});
  OpenBootTab();
  OpenRow(u"Boot and Driver Options");
  EXPECT_EQ(std::ranges::count(Texts(), u"Delete Boot Option"), 1);
  EXPECT_EQ(ValueOf(u"Driver Option #1"), u"helper");
  ChooseNext(u"Delete Boot Option");
  Click(ElementOf(u"Ok"));
  // After a deletion the row returns to its placeholder, so the next choice counts its steps from
  // there again.
  EXPECT_EQ(ValueOf(u"Delete Boot Option"), u"Select One to Delete");
  ChooseNext(u"Delete Driver Option");
  Click(ElementOf(u"Ok"));
  EXPECT_EQ(FindRow(u"Driver Option #1"), nullptr);

  Press(SCAN_ESC);
  // With alpha gone, gamma moves up to the first place and the inactive option to the second,
  // which leaves no third row.
  EXPECT_EQ(ValueOf(u"Boot Option #1"), u"gamma");
  EXPECT_EQ(FindRow(u"Boot Option #3"), nullptr);
}

// Each row that changed has its line, by the names of its options, and so has an option deleted from its row; the rows
// below it move up without lines of their own.
TEST_F(BootRowsTest, TheChangeListNamesTheOptionsOfEachChangedRow) {
  const auto lines = [] {
    std::vector<std::u16string> texts;
    for (const PoolPtr<CHAR16>& line : BuildChangeList()) texts.emplace_back(line.get());
    return texts;
  };
  StoreDriverOption(5, {u"helper"});
  OpenBootTab();
  ChooseNext(u"Boot Option #1");
  // The second row holds alpha by now, as the first change made the two trade places. Its line
  // still starts from gamma, the option it showed when setup was entered.
  ChooseNext(u"Boot Option #2", 3);
  EXPECT_THAT(lines(), ElementsAre(u"Boot Option #1 [alpha]->[gamma]", u"Boot Option #2 [gamma]->[Disabled]"));
  OpenRow(u"Boot and Driver Options");
  // Three steps reach gamma: this list keeps the order 1, 2, 3, 4, whatever the priorities have
  // become.
  ChooseNext(u"Delete Boot Option", 3);
  Click(ElementOf(u"Ok"));
  ChooseNext(u"Delete Driver Option");
  Click(ElementOf(u"Ok"));
  ChooseNext(u"Delete Boot Option", 2);  // the hidden one, which has no row
  Click(ElementOf(u"Ok"));
  // Gamma is reported under the second row, where it stood at the start. Its removal lets the
  // disabled alpha move up into the first row, hence that row's line.
  EXPECT_THAT(lines(), ElementsAre(u"Boot Option #2 [gamma]->[Deleted]", u"Delete Boot Option [secret]->[Deleted]",
                                   u"Boot Option #1 [alpha]->[Disabled]", u"Driver Option #1 [helper]->[Deleted]"));
}

TEST_F(ItemEventsTest, ALegacyGroupOpensItsOwnDevices) {
  FakeLegacyBios bios;
  bios.AddDevice(BBS_HARDDISK, "disk");
  bios.AddDevice(BBS_CDROM, "first cd");
  bios.AddDevice(BBS_CDROM, "second cd");
  StoreBootOption(1, {u"Hard Drive", LegacyPath(BBS_HARDDISK)});
  StoreBootOption(2, {u"CD", LegacyPath(BBS_CDROM)});
  StoreOrder({1, 2});
  // The numbers are the devices' positions in the order they were added: 0 is the disk, 1 and 2
  // are the drives for CDs.
  StoreLegacyOrder({{BBS_HARDDISK, {0}}, {BBS_CDROM, {1, 2}}});
  EnterSetup();
  OpenTab(u"Boot");
  OpenRow(u"CD/DVD ROM Drive BBS Priorities");
  // The row shows more than the bare name, so the whole text is kept and must turn up unchanged in
  // the first place.
  const std::u16string second = ValueOf(u"Boot Option #2");
  EXPECT_NE(second.find(u"second cd"), second.npos);
  ChooseNext(u"Boot Option #1");
  EXPECT_EQ(ValueOf(u"Boot Option #1"), second);
}

TEST_F(ItemEventsTest, AShellThatCannotStartGetsAWarning) {
  EnterSetup();
  OpenTab(u"Tools");
  OpenRow(u"UEFI Shell from a Drive");
  EXPECT_TRUE(Shows(u"WARNING"));
}

TEST_F(ItemEventsTest, TheTimeRowSetsTheClock) {
  EnterSetup();
  EFI_TIME before, after;
  EXPECT_EQ(gRT->GetTime(&before, nullptr), EFI_SUCCESS);
  OpenRow(u"System Time");
  // The picker starts on the hour, so one Up adds one hour. The day is compared as well, as
  // setting the time must not move the date.
  Press(SCAN_UP);
  Press(kEnter);
  EXPECT_EQ(gRT->GetTime(&after, nullptr), EFI_SUCCESS);
  EXPECT_EQ(std::pair(after.Day, int{after.Hour}), std::pair(before.Day, before.Hour + 1));
  const std::u16string shown = ValueOf(u"System Time");
  // After being set, the clock has to keep running and the row has to follow it.
  RunFor(3s);
  EXPECT_NE(ValueOf(u"System Time"), shown);
}

TEST_F(ItemEventsTest, ChoosingALanguageMakesItCurrent) {
  host::StoreVariable(u"PlatformLangCodes", kGlobalVariableGuid, host::ToBytes(std::string("en-US;de-DE")));
  EnterSetup();
  ChooseNext(u"System Language");
  EXPECT_STREQ(CurrentLanguage, "de-DE");
  // The prompt itself is translated, so the focused row is now known by its German name.
  EXPECT_EQ(Focused(), u"Systemsprache");
}

TEST_F(ItemEventsTest, FunctionKeysNeedNoModifierAndRestWhileADialogWaits) {
  EnterSetup();
  // F5 with Shift held and F11 must both open nothing.
  Press(host::Key(SCAN_F5).With(EFI_LEFT_SHIFT_PRESSED));
  Press(SCAN_F11);
  EXPECT_FALSE(gScreens->IsCovered());
  RunInLoop([] { EXPECT_EQ(Post().DisplayMsgBox(u"Title", u"Waiting", kBoxOk, nullptr), EFI_SUCCESS); });
  // The key must not replace the waiting dialog or open a second one; once Esc has closed it, the
  // same key works again.
  Press(SCAN_F5);
  EXPECT_TRUE(Shows(u"Waiting"));
  Press(SCAN_ESC);
  Press(SCAN_F5);
  EXPECT_TRUE(Shows(u"Load Optimized Defaults?"));
}

}  // namespace
