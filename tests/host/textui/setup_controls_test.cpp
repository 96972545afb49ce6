/*
 * Builds small forms from IFR opcodes, opens them as setup pages and works their controls with
 * keys. Start takes the form, its strings and the first contents of the variable store; after that
 * CachedStore shows what a control has written and the console what it displays. Popups and
 * notices read their own keys before Press returns, so those keys must be queued beforehand. The
 * last tests check two helpers, for upper case and for weekdays, without any page.
 */
#include "textui/controls/setup_controls.h"

#include "forms/ifr/opcode_fields.h"
#include "forms/variables/leaving_setup.h"
#include "forms/variables/variable_cache.h"
#include "lib/calendar.h"
#include "lib/text.h"
#include "tests/host/textui/setup_fixture.h"
#include "textui/application.h"

namespace {

using host::Bytes;
using host::kEnter;

class TextSetupControls : public TextSetupTest {
 protected:
  // The row of the focused control, without its blanks.
  std::string FocusedRow() {
    // Called for the drawing it does, not for its text: the cells read below must show the state
    // after the last key.
    Screen();
    const ControlBase& control = Focused();
    // Only blanks and empty cells at the end are cut. Those between prompt and value stay, so the
    // expected rows contain the full gap up to the value column.
    std::u16string row;
    for (size_t column = control.column; column < size_t{control.column} + control.width; ++column) {
      row += console.At(column, control.row).character;
    }
    while (!row.empty() && (row.back() == u' ' || row.back() == 0)) row.pop_back();
    return host::ToUtf8(row);
  }
};

TEST_F(TextSetupControls, OptionReplacesAStoredValueThatNoOptionHas) {
  Ifr forms = Forms(1);
  forms.OneOf({.id = 1, .prompt = 4}).Option(5, 1).Option(6, 3).Option(7, 5);
  // The store holds 7, but the options are 1, 3 and 5. Merely opening the page writes the first
  // option's value.
  Start(forms, {{4, u"Fan mode"}, {5, u"Quiet"}, {6, u"Normal"}, {7, u"Full"}}, {7});
  EXPECT_EQ(FocusedRow(), "Fan mode                             [Quiet]");
  EXPECT_EQ(CachedStore(1), Bytes{1});

  const struct {
    host::Key key;
    uint8_t stored;
  } steps[] = {{u'-', 5}, {u'+', 1}, {u'+', 3}, {u'+', 5}, {u'+', 1}};
  // The steps build on each other. Minus on the first option, value 1, wraps to the last, 5; plus
  // wraps from 5 back to 1 and then goes through 3 and 5 to 1 again.
  for (const auto& step : steps) {
    EXPECT_EQ(Press(step.key), EFI_SUCCESS);
    EXPECT_EQ(CachedStore(1), Bytes{step.stored});
  }
  EXPECT_EQ(FocusedRow(), "Fan mode                             [Quiet]");
}

TEST_F(TextSetupControls, OptionListChoosesAndEscKeepsTheValue) {
  Ifr forms = Forms(1);
  forms.OneOf({.id = 1, .prompt = 4}).Option(5, 1).Option(6, 3).Option(7, 5);
  Start(forms, {{4, u"Fan mode"}, {5, u"Quiet"}, {6, u"Normal"}, {7, u"Full"}}, {3});
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_TRUE(Focused().editing);
  Screen();
  EXPECT_TRUE(console.Shows(u"Quiet") && console.Shows(u"Full")) << console.Text();
  // The list opens on the stored option Normal, so one step down is Full, value 5.
  EXPECT_EQ(Press(SCAN_DOWN), EFI_SUCCESS);
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_FALSE(Focused().editing);
  EXPECT_EQ(CachedStore(1), Bytes{5});
  // Opens the list again on Full and moves to Normal. Esc must drop that move, so 5 stays stored.
  Press(kEnter);
  Press(SCAN_UP);
  Press(SCAN_ESC);
  EXPECT_EQ(CachedStore(1), Bytes{5});
  EXPECT_EQ(FocusedRow(), "Fan mode                             [Full]");
}

TEST_F(TextSetupControls, OrderedListShowsAndStoresTheOrder) {
  Ifr forms = Forms(3);
  forms.OrderedList({.id = 1, .prompt = 4}, 3).Option(5, 1).Option(6, 2).Option(7, 3);
  // The store lists option values in their order, so 3, 1, 2 shows as Gamma, Alpha, Beta, whatever
  // the order in the form.
  Start(forms, {{4, u"Order"}, {5, u"Alpha"}, {6, u"Beta"}, {7, u"Gamma"}}, {3, 1, 2});
  EXPECT_EQ(ControlRows(), R"(  Order                                [Gamma]
                                       [Alpha]
                                       [Beta]
)");
  EXPECT_EQ(Press(u'+'), EFI_UNSUPPORTED) << "only the open list moves entries";
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  // Moves the highlighted entry, Gamma, down by one place, which turns 3, 1, 2 into 1, 3, 2 once
  // Enter stores it.
  EXPECT_EQ(Press(u'+'), EFI_SUCCESS);
  EXPECT_EQ(CachedStore(1), (Bytes{3, 1, 2})) << "nothing is stored before Enter";
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_EQ(CachedStore(1), (Bytes{1, 3, 2}));
  EXPECT_NE(ControlRows().find("[Alpha]\n                                       [Gamma]"), std::string::npos);
}

TEST_F(TextSetupControls, TitleStripMovesBetweenTopPages) {
  Ifr forms = Forms(1);
  forms.Text(4);
  // A second form set provides the other title. It stands to the left of Main, although Main is
  // the page that is opened.
  Publish(Ifr().Formset(kTestStoreGuid).Form(2).Text(4), {{Ifr::kFormsetTitle, u"Tools"}, {4, u"There"}});
  Start(forms, {{Ifr::kFormsetTitle, u"Main"}, {4, u"Here"}}, {0});
  Screen();
  EXPECT_EQ(console.Row(1), "   Tools  Main");
  // The title of the current page has the two colours of the others swapped, 0x71 against 0x17.
  // Main begins in column 10: three blanks, the five letters of Tools and two more blanks.
  EXPECT_EQ(console.At(10, 1).attribute, 0x71) << "the current page's title";
  EXPECT_EQ(console.At(3, 1).attribute, 0x17);
  // The strip wraps at both ends. Right from Main, the last title, leads to Tools, Left from Tools
  // back to Main, and Right to Tools once more.
  for (const uint32_t step : {1, 0, 1}) {
    ASSERT_EQ(Press(step ? SCAN_RIGHT : SCAN_LEFT), EFI_SUCCESS);
    EXPECT_EQ(app->navigation, NavigationKind::TabChosen);
    EXPECT_NE(Screen().find(step ? "There" : "Here"), std::string::npos);
  }
}

TEST_F(TextSetupControls, ReadOnlyAndGreyedOutControlsTakeNoInput) {
  Ifr forms = Forms(2);
  forms.Checkbox({.id = 1, .flags = EFI_IFR_FLAG_READ_ONLY, .prompt = 4}).End();
  forms.GrayOutIf().True().Checkbox({.id = 2, .offset = 1, .prompt = 5}).End().End();
  Start(forms, {{4, u"Locked"}, {5, u"Greyed"}}, {0, 0});
  // A read-only control may have the focus, unlike a greyed-out one, but it turns down the keys
  // that would change it.
  EXPECT_EQ(Controls().focused, 0u);
  for (const host::Key key : {host::Key(kEnter), host::Key(u'+'), host::Key(u'-')}) {
    EXPECT_EQ(Press(key), EFI_UNSUPPORTED);
  }
  EXPECT_EQ(CachedStore(1), (Bytes{0, 0}));
  // The key counts as handled even though there is no other control that accepts the focus.
  EXPECT_EQ(Press(SCAN_DOWN), EFI_SUCCESS);
  EXPECT_EQ(Controls().focused, 0u) << "the greyed-out control refuses the focus";
  Screen();
  const auto greyed = console.Find(u"Greyed");
  ASSERT_TRUE(greyed);
  // The low four bits are the text colour; the background is not compared.
  EXPECT_EQ(console.At(greyed->column, greyed->row).attribute & 0x0F, EFI_DARKGRAY);
}

TEST_F(TextSetupControls, NumericStepsWithinItsRangeAndChecksTypedNumbers) {
  Ifr forms = Forms(1);
  forms.Numeric({.id = 1, .prompt = 4}, 1, 10, 20, 5);
  Start(forms, {{4, u"Ratio"}}, {20});
  EXPECT_EQ(FocusedRow(), "Ratio                                20");
  // At the upper limit plus is still handled, but 20 neither grows nor wraps to 10.
  EXPECT_EQ(Press(u'+'), EFI_SUCCESS);
  EXPECT_EQ(CachedStore(1), Bytes{20});
  EXPECT_EQ(Press(u'-'), EFI_SUCCESS);
  EXPECT_EQ(FocusedRow(), "Ratio                                15");
  EXPECT_EQ(CachedStore(1), Bytes{15});

  // The first digit starts a new number instead of adding to 15, and x is skipped. 12 is accepted
  // although steps of 5 from 10 never reach it: the step matters to plus and minus only, the range
  // to typed numbers.
  for (const host::Key key : {u'1', u'x', u'2'}) Press(key);
  EXPECT_TRUE(Focused().editing);
  EXPECT_EQ(FocusedRow(), "Ratio                                12");
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_EQ(CachedStore(1), Bytes{12});

  // 25 is above the limit of 20. Enter brings up a notice, which takes the queued key, and the
  // stored 12 is shown again.
  for (const host::Key key : {u'2', u'5'}) Press(key);
  keyboard.Press(kEnter);  // for the notice
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_TRUE(keyboard.Done()) << "no notice was shown";
  EXPECT_EQ(CachedStore(1), Bytes{12});
  EXPECT_EQ(FocusedRow(), "Ratio                                12");

  // 19 would be within the range, so it is Esc alone that drops it.
  for (const host::Key key : {host::Key(u'1'), host::Key(u'9'), host::Key(SCAN_ESC)}) Press(key);
  EXPECT_EQ(FocusedRow(), "Ratio                                12");
}

TEST_F(TextSetupControls, SignedNumberWithoutStepTypesItsSignAndNavigationDropsTheEdit) {
  Ifr forms = Forms(1);
  // The limits are bytes with a sign: 0xF6 is 246 - 256 = -10, and the upper one is 10. The last
  // argument, the step, is 0, so minus cannot step down and is taken as the first character of a
  // number.
  forms.Ask(EFI_IFR_NUMERIC_OP, {.id = 1, .prompt = 4}, uint8_t{0x00}, uint8_t{0xF6}, uint8_t{10}, uint8_t{0});
  Start(forms, {{4, u"Offset"}}, {3});
  EXPECT_EQ(FocusedRow(), "Offset                               3");
  EXPECT_EQ(Press(u'-'), EFI_SUCCESS);
  EXPECT_EQ(Press(u'4'), EFI_SUCCESS);
  EXPECT_EQ(Press(u'+'), EFI_UNSUPPORTED) << "'+' is no character of a signed number";
  EXPECT_TRUE(Focused().editing);
  EXPECT_EQ(FocusedRow(), "Offset                               -4");
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  // -4 as one byte is 256 - 4 = 252, or 0xFC.
  EXPECT_EQ(CachedStore(1), Bytes{0xFC});

  // 7 is within the range and would be stored if it were entered. Each of these keys must end the
  // edit without writing, even though the page has no other control to go to.
  for (const auto scan : {SCAN_UP, SCAN_PAGE_DOWN, SCAN_HOME, SCAN_END}) {
    Press(u'7');
    ASSERT_TRUE(Focused().editing);
    Press(host::Key(scan));
    EXPECT_FALSE(Focused().editing) << "scan code " << scan;
    EXPECT_EQ(FocusedRow(), "Offset                               -4");
  }
  EXPECT_EQ(CachedStore(1), Bytes{0xFC});
}

TEST_F(TextSetupControls, UnsignedNumberShowsAllSixtyFourBits) {
  Ifr forms = Forms(8);
  forms.Ask(EFI_IFR_NUMERIC_OP, {.id = 1, .prompt = 4}, uint8_t{0x13}, uint64_t{0}, uint64_t{UINT64_MAX}, uint64_t{0});
  // Eight bytes of 0xFF are the largest unsigned number. Treated as signed they would be -1, which
  // would be shown wrongly and fail the range check.
  Start(forms, {{4, u"Counter"}}, Bytes(8, 0xFF));
  EXPECT_EQ(FocusedRow(), "Counter                              18446744073709551615");
  keyboard.Press(kEnter);  // for a notice, were one shown
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_FALSE(keyboard.Done()) << "the shown value was taken as out of range";
  EXPECT_EQ(CachedStore(1), Bytes(8, 0xFF));
  // The digits make 9223372036854775808, which is 2 to the power of 63 and one more than a signed
  // 64-bit number can hold. Stored with the low byte first, only the last byte is set, to 0x80.
  for (const host::Key key : {u'9', u'2', u'2', u'3', u'3', u'7', u'2', u'0', u'3', u'6', u'8', u'5', u'4', u'7', u'7',
                              u'5', u'8', u'0', u'8'}) {
    Press(key);
  }
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_EQ(CachedStore(1), (Bytes{0, 0, 0, 0, 0, 0, 0, 0x80}));
  EXPECT_EQ(FocusedRow(), "Counter                              9223372036854775808");
}

TEST_F(TextSetupControls, RefreshIntervalRereadsTheValueUnlessSomethingIsEdited) {
  Ifr forms = Forms(1);
  forms.Numeric({.id = 1, .prompt = 4}, 1, 0, 9).Op(EFI_IFR_REFRESH_OP, uint8_t{1});  // five ticks
  Start(forms, {{4, u"Fan"}}, {3});
  // Changes the driver's value behind the cache, so 7 can appear only by rereading.
  driver.store = {7};
  InputAction tick{InputKind::Tick};
  Press(u'5');
  // Five ticks would be a full interval, but the open edit holds the rereading back.
  for (int count = 0; count < 5; ++count) EXPECT_EQ(Current().HandleInput(tick), EFI_UNSUPPORTED);
  Press(SCAN_ESC);
  // The ticks during the edit were not counted: after Esc four more pass without effect, and only
  // the fifth rereads the value.
  for (int count = 0; count < 4; ++count) EXPECT_EQ(Current().HandleInput(tick), EFI_UNSUPPORTED);
  EXPECT_EQ(CachedStore(1), Bytes{3});
  EXPECT_EQ(Current().HandleInput(tick), EFI_SUCCESS);
  EXPECT_EQ(CachedStore(1), Bytes{7});
}

TEST_F(TextSetupControls, NumericOutsideItsRangeIsClampedAndShownInItsBase) {
  Ifr forms = Forms(4);
  forms.Numeric({.id = 1, .prompt = 4}, 1, 0, 0x40, 0).End();
  forms.Ask(EFI_IFR_NUMERIC_OP, {.id = 2, .offset = 1, .prompt = 5}, uint8_t{0x20}, uint8_t{0}, uint8_t{0xFF},
            uint8_t{0});
  // Limits of two bytes with a sign: 0xFFF0 is -16 and 0x10 is 16. The stored bytes FB FF give
  // 0xFFFB, or -5, which lies between them. Compared without the sign it would be far above the
  // upper limit.
  forms.End().Ask(EFI_IFR_NUMERIC_OP, {.id = 3, .offset = 2, .prompt = 6}, uint8_t{0x01}, uint16_t{0xFFF0},
                  uint16_t{0x10}, uint16_t{0});
  Start(forms, {{4, u"Clamped"}, {5, u"Hex"}, {6, u"Signed"}}, {0x50, 0xAB, 0xFB, 0xFF});
  // Only the first value is changed, from 0x50 to its limit 0x40, shown as 64. Its neighbours in
  // the store must stay as they are.
  EXPECT_EQ(CachedStore(1), (Bytes{0x40, 0xAB, 0xFB, 0xFF}));
  const std::string rows = ControlRows();
  EXPECT_NE(rows.find("Clamped                              64"), std::string::npos) << rows;
  EXPECT_NE(rows.find("Hex                                  ab"), std::string::npos) << rows;
  EXPECT_NE(rows.find("Signed                               -5"), std::string::npos) << rows;
}

TEST_F(TextSetupControls, DateAndTimeWrapAtTheEndsOfTheirFields) {
  Ifr forms = Forms(7);
  forms.Date({.id = 1, .prompt = 4}).End().Time({.id = 2, .offset = 4, .prompt = 5});
  // 31 January 2026, 23:59:58.
  Start(forms, {{4, u"Date"}, {5, u"Time"}}, {0xEA, 0x07, 1, 31, 23, 59, 58});
  EXPECT_EQ(FocusedRow(), "Date                                 [Saturday 01/31/2026]");
  // The month is the first field on the screen, though the store begins with the year, 0x07EA for
  // 2026. Minus on January gives December of the same year; nothing is carried over.
  Press(u'-');
  EXPECT_EQ(CachedStore(1), (Bytes{0xEA, 0x07, 12, 31, 23, 59, 58}));
  Press(host::Key(u'\t'));
  // The day goes from 31 to 1 and leaves the month alone.
  Press(u'+');
  EXPECT_EQ(CachedStore(1), (Bytes{0xEA, 0x07, 12, 1, 23, 59, 58}));
  EXPECT_EQ(FocusedRow(), "Date                                 [Tuesday 12/01/2026]");

  Press(SCAN_DOWN);
  Press(u'+');
  EXPECT_EQ(CachedStore(1)[4], 0) << "hour 23 and one more";
  // Only the last two digits count, so 1, 4, 7 shows 47. An hour that does not exist may stand
  // there while it is being typed; Esc drops it before it could be stored.
  for (const host::Key key : {u'1', u'4', u'7'}) Press(key);
  EXPECT_EQ(FocusedRow(), "Time                                 [47:59:58]");
  Press(SCAN_ESC);
  for (const host::Key key : {u'1', u'5'}) Press(key);
  Press(kEnter);
  EXPECT_EQ(CachedStore(1)[4], 15);
  EXPECT_EQ(FocusedRow(), "Time                                 [15:59:58]");
}

TEST_F(TextSetupControls, DateAndTimeFieldsWrapAtBothEnds) {
  Ifr forms = Forms(7);
  forms.Date({.id = 1, .prompt = 4}).End().Time({.id = 2, .offset = 4, .prompt = 5});
  Start(forms, {{4, u"Date"}, {5, u"Time"}}, Bytes(7, 0));
  // A date is the year (two bytes), the month and the day; a time the hour, the minute and the second.
  const struct {
    // Index on the page: 0 is the date, 1 the time.
    uint32_t control;
    // Number of Tab presses from the first field, in screen order. For the date 0 is the month, 1
    // the day and 2 the year, unlike the order of the bytes. The year wraps between 0 and 9999,
    // which is stored as 0x0F, 0x27.
    uint8_t field;
    Bytes before;
    char16_t key;
    Bytes after;
  } steps[] = {
      {0, 0, {0xEA, 0x07, 12, 15}, u'+', {0xEA, 0x07, 1, 15}},
      {0, 1, {0xEA, 0x07, 1, 1}, u'-', {0xEA, 0x07, 1, 31}},
      {0, 2, {0x0F, 0x27, 1, 15}, u'+', {0, 0, 1, 15}},
      {0, 2, {0, 0, 1, 15}, u'-', {0x0F, 0x27, 1, 15}},
      {1, 0, {0, 0, 0}, u'-', {23, 0, 0}},
      {1, 1, {0, 59, 0}, u'+', {0, 0, 0}},
      {1, 1, {0, 0, 0}, u'-', {0, 59, 0}},
      {1, 2, {0, 0, 59}, u'+', {0, 0, 0}},
      {1, 2, {0, 0, 0}, u'-', {0, 0, 59}},
  };
  // With two controls, two presses of Down leave the focused control and return to it. If the
  // other one is wanted, a third press reaches it, again at its first field.
  for (const auto& step : steps) {
    // Moving the focus away and back selects the first field.
    for (int presses = 0; presses < 2 || Controls().focused != step.control; ++presses) Press(SCAN_DOWN);
    for (uint8_t field = 0; field < step.field; ++field) Press(host::Key(u'\t'));
    const ControlRecord& record = Focused().record;
    // Puts the starting value straight into the control's part of the store, so a step does not
    // depend on what the one before it left.
    EXPECT_EQ(SetVariableValue(record.variableIndex, GetQuestionOffset(record), step.before.size(), step.before.data()),
              EFI_SUCCESS);
    EXPECT_EQ(Press(step.key), EFI_SUCCESS);
    const Bytes store = CachedStore(1);
    const size_t offset = GetQuestionOffset(record);
    // Compares only the bytes of this control, because the other one still holds what earlier
    // steps wrote.
    EXPECT_EQ(Bytes(store.begin() + offset, store.begin() + offset + step.after.size()), step.after)
        << "control " << step.control << ", field " << int{step.field} << ", key " << char(step.key);
  }
}

TEST_F(TextSetupControls, DateYearKeepsTheLastFourTypedDigits) {
  Ifr forms = Forms(4);
  forms.Date({.id = 1, .prompt = 4});
  Start(forms, {{4, u"Date"}}, {0xEA, 0x07, 3, 1});
  EXPECT_EQ(Press(host::Key(u'\t')), EFI_SUCCESS);
  EXPECT_EQ(Press(host::Key(u'\t')), EFI_SUCCESS);
  for (const host::Key key : {u'1', u'9', u'9', u'8'}) Press(key);
  EXPECT_EQ(FocusedRow(), "Date                                 [Sunday 03/01/1998]")
      << "the weekday of the stored date";
  EXPECT_EQ(CachedStore(1), (Bytes{0xEA, 0x07, 3, 1})) << "nothing is written while typing";
  // A fifth digit pushes out the first: 1998 and 7 give 9987, which is 0x2703, stored as 0x03,
  // 0x27.
  Press(u'7');
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_EQ(CachedStore(1), (Bytes{0x03, 0x27, 3, 1})) << "the year 9987";
  EXPECT_EQ(FocusedRow(), "Date                                 [Sunday 03/01/9987]");
  // After Enter in the year field the next digits go to the month.
  for (const host::Key key : {u'0', u'4'}) Press(key);
  EXPECT_EQ(Press(host::Key(u'\t')), EFI_SUCCESS);
  EXPECT_EQ(CachedStore(1), (Bytes{0x03, 0x27, 4, 1})) << "Tab writes the typed month";

  // A year with more than four digits cannot be typed, so it is written directly. Adding the digit
  // 1 to 65535 gives 655351, of which the last four digits, 5351, remain. Tab has moved from the
  // day to the year before that.
  const uint16_t fiveDigits = 65535;
  EXPECT_EQ(SetVariableValue(Focused().record.variableIndex, 0, sizeof(fiveDigits), &fiveDigits), EFI_SUCCESS);
  Press(host::Key(u'\t'));
  Press(u'1');
  EXPECT_NE(FocusedRow().find("04/01/5351]"), std::string::npos) << FocusedRow();
}

TEST_F(TextSetupControls, ClockDateThatDoesNotExistMovesToOneThatDoes) {
  Ifr forms = Forms(1);
  // The question has no variable store; its date is the clock's. That is why the results are read
  // with GetTime and not from CachedStore.
  forms.Date({.id = 1, .store = 0, .prompt = 4}, QF_DATE_STORAGE_TIME);
  Start(forms, {{4, u"Date"}}, {0});
  const auto clockDate = [] {
    EFI_TIME now{};
    EXPECT_EQ(gRT->GetTime(&now, nullptr), EFI_SUCCESS);
    return std::to_string(now.Year) + "-" + std::to_string(now.Month) + "-" + std::to_string(now.Day);
  };
  EFI_TIME time{.Year = 2026, .Month = 3, .Day = 31, .Hour = 12};
  ASSERT_EQ(gRT->SetTime(&time), EFI_SUCCESS);
  // February 31 does not exist, and 2026 is no leap year, so the day becomes 28.
  Press(u'-');
  EXPECT_EQ(clockDate(), "2026-2-28") << "the day goes down until February takes it";
  time.Month = 1, time.Day = 30;
  ASSERT_EQ(gRT->SetTime(&time), EFI_SUCCESS);
  Screen();
  // Going up from January 30 gives February 30. Here the day starts again at 1 instead of going
  // down to 28, so the result depends on the direction.
  Press(u'+');
  EXPECT_EQ(clockDate(), "2026-2-1") << "the first of the month always exists";
}

TEST_F(TextSetupControls, StringIsTypedInAPopupAndChecked) {
  Ifr forms = Forms(12);
  // Two to five characters. The store of 12 bytes holds five characters of two bytes each and the
  // terminator.
  forms.String({.id = 1, .prompt = 4}, 2, 5);
  Start(forms, {{4, u"Owner"}}, Bytes(12, 0));
  keyboard.Script({u"Kim", kEnter});
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_EQ(FocusedRow(), "Owner                                Kim");
  EXPECT_EQ(CachedStore(1), (Bytes{'K', 0, 'i', 0, 'm', 0, 0, 0, 0, 0, 0, 0}));

  // Two characters are removed from Kim. The K that is left is below the minimum of two, so the
  // first Enter is refused and the second one closes the notice.
  keyboard.Script({CHAR_BACKSPACE, CHAR_BACKSPACE, kEnter, kEnter});
  InputAction enter{InputKind::Key, {kEnter.scanCode, kEnter.character}};
  // Given to the control itself, to see its own status: a refused text ends as EFI_ABORTED.
  EXPECT_EQ(Focused().HandleInput(enter), EFI_ABORTED);
  EXPECT_TRUE(keyboard.Done());
  EXPECT_EQ(CachedStore(1), (Bytes{'K', 0, 'i', 0, 'm', 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(TextSetupControls, StringThatItsDriverRefusesShowsTheOldText) {
  Ifr forms = Forms(12);
  forms.String({.id = 1, .flags = EFI_IFR_FLAG_CALLBACK, .prompt = 4}, 0, 5);
  Start(forms, {{4, u"Owner"}}, {'K', 0, 'i', 0, 'm', 0, 0, 0, 0, 0, 0, 0});
  // Lee has a valid length, so the refusal can come only from the driver, which is asked before
  // the value changes.
  driver.onCallback = [](const FakeFormDriver::Call& call, auto&, auto&) {
    return call.action == EFI_BROWSER_ACTION_CHANGING ? EFI_ACCESS_DENIED : EFI_SUCCESS;
  };
  keyboard.Script({CHAR_BACKSPACE, CHAR_BACKSPACE, CHAR_BACKSPACE, u"Lee", kEnter});
  InputAction enter{InputKind::Key, {kEnter.scanCode, kEnter.character}};
  EXPECT_EQ(Focused().HandleInput(enter), EFI_ABORTED);
  EXPECT_TRUE(keyboard.Done());
  EXPECT_EQ(FocusedRow(), "Owner                                Kim");
}

TEST_F(TextSetupControls, PasswordIsClearedOnlyAfterYesAndKeptInItsLengths) {
  Ifr forms = Forms(8);
  forms.Password({.id = 1, .prompt = 4}, 2, 4);
  const Bytes set{'a', 0, 'b', 0, 0, 0, 0, 0};
  Start(forms, {{4, u"Secret"}}, set);
  const auto asked = [&] { EXPECT_TRUE(console.Shows(u"Clear Old Password")) << console.Text(); };
  // No asks for the new password again, and Esc there ends the entry.
  keyboard.Script({u"ab", kEnter, kEnter, asked, host::Key(SCAN_ESC), host::Key(SCAN_ESC)});
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_TRUE(keyboard.Done());
  EXPECT_EQ(CachedStore(1), set);

  // x is one character where two are needed. The last Enter closes the notice, and no key is left
  // for a confirmation.
  keyboard.Script({u"ab", kEnter, u"x", kEnter, kEnter});
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_TRUE(keyboard.Done()) << "one character too few is refused before it is confirmed";
  EXPECT_EQ(CachedStore(1), set);

  // Enter straight after the question means Yes, which fills the whole password with zeros.
  keyboard.Script({u"ab", kEnter, kEnter, asked, kEnter});
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_TRUE(keyboard.Done()) << "Yes needs no confirmation";
  EXPECT_EQ(CachedStore(1), Bytes(8, 0));
}

TEST_F(TextSetupControls, PasswordIsConfirmedAndNeverShown) {
  Ifr forms = Forms(8);
  forms.Password({.id = 1, .prompt = 4}, 1, 4);
  Start(forms, {{4, u"Secret"}}, Bytes(8, 0));
  // The second entry differs from the first, and the last Enter closes the notice about it.
  keyboard.Script({u"ab", kEnter, u"ax", kEnter, kEnter});
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_TRUE(keyboard.Done());
  EXPECT_EQ(CachedStore(1), Bytes(8, 0)) << "the two differ";

  keyboard.Script({u"ab", kEnter, u"ab", kEnter});
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_EQ(CachedStore(1), (Bytes{'a', 0, 'b', 0, 0, 0, 0, 0}));
  EXPECT_EQ(FocusedRow(), "Secret");
  EXPECT_FALSE(console.Shows(u"ab"));

  // Now that a password is set, the first entry is compared with it. zz does not match; one Enter
  // enters it and the other closes the notice.
  keyboard.Script({u"zz", kEnter, kEnter});
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_TRUE(keyboard.Done()) << "a wrong current password ends the entry";
  EXPECT_EQ(CachedStore(1), (Bytes{'a', 0, 'b', 0, 0, 0, 0, 0}));
}

TEST_F(TextSetupControls, APasswordThatCannotBeStoredIsNotReportedAsEntered) {
  Ifr forms = Forms(8);
  forms.Password({.id = 1, .prompt = 4}, 1, 4);
  Start(forms, {{4, u"Secret"}}, Bytes(8, 0));
  keyboard.Script({u"ab", kEnter, u"ab", kEnter});
  ForEachFailedAllocation([&] {
    InputAction enter{InputKind::Key, {kEnter.scanCode, kEnter.character}};
    const EFI_STATUS status = Focused().HandleInput(enter);
    // Judges by the cache, not by the status, which is what is being tested: a stored password
    // requires success, and one that is missing without a notice requires an error.
    const bool stored = CachedStore(1) == Bytes{'a', 0, 'b', 0, 0, 0, 0, 0};
    if (stored) {
      EXPECT_EQ(status, EFI_SUCCESS);
    }
    // An entry that was not refused with a notice can only have failed to store.
    if (!stored && !console.Shows(u"Invalid Password")) {
      EXPECT_TRUE(EFI_ERROR(status)) << "a lost password reported as entered";
    }
  });
}

// The slots that setup entry replaces, put back at the end of a test.
class RefreshOnlyControls : public TextSetupControls {
 protected:
  // The method tables are shared by all objects of a class, so replaced slots would stay in place
  // for the tests that run later.
  ~RefreshOnlyControls() override {
    DateControl::Class = date_, TimeControl::Class = time_;
    NumericControl::Class = numeric_;
  }

 private:
  // These copies are taken when the fixture is built, before the test body can replace a slot.
  const DateControl::Methods date_ = DateControl::Class;
  const TimeControl::Methods time_ = TimeControl::Class;
  const NumericControl::Methods numeric_ = NumericControl::Class;
};

TEST_F(RefreshOnlyControls, StopDrawingDatesAndNumbers) {
  Ifr forms = Forms(7);
  forms.Time({.id = 1, .prompt = 4}).End().Date({.id = 2, .offset = 3, .prompt = 5}).End();
  forms.Numeric({.id = 3, .offset = 7, .prompt = 6}, 1, 0, 9, 1);
  Start(forms, {{4, u"Time"}, {5, u"Date"}, {6, u"Number"}}, {1, 2, 3, 0xEA, 0x07, 1, 2});
  // Called with the page already open: the controls on it must change their behaviour without
  // being built again.
  InstallRefreshOnlyControls();
  const std::string rows = ControlRows();
  EXPECT_NE(rows.find("Time"), std::string::npos);
  EXPECT_EQ(rows.find("Date"), std::string::npos);
  EXPECT_EQ(rows.find("Number"), std::string::npos);
  // In the store the time takes bytes 0 to 2, with the hour first. The date follows with the year
  // in 3 and 4, the month in 5 and the day in 6.
  Press(u'+');
  EXPECT_EQ(CachedStore(1)[0], 2) << "the time still edits";
  // The date can still be reached with the focus although it is no longer drawn.
  Press(SCAN_DOWN);
  Press(u'+');
  EXPECT_EQ(CachedStore(1)[5], 2) << "the date still steps its month";
  Press(host::Key(u'\t'));
  Press(u'5');
  Press(kEnter);
  EXPECT_EQ(CachedStore(1)[6], 2) << "but takes no digits";
}

TEST_F(RefreshOnlyControls, GiveWhatRereadingGave) {
  Ifr forms = Forms(1);
  forms.Numeric({.id = 1, .flags = EFI_IFR_FLAG_CALLBACK, .prompt = 4}, 1, 0, 9)
      .Op(EFI_IFR_REFRESH_OP, uint8_t{1});  // five ticks
  Start(forms, {{4, u"Fan"}}, {3});
  driver.onCallback = [](auto&...) { return EFI_DEVICE_ERROR; };
  InstallRefreshOnlyControls();
  InputAction tick{InputKind::Tick};
  for (int count = 0; count < 4; ++count) EXPECT_EQ(Current().HandleInput(tick), EFI_UNSUPPORTED);
  // The fifth tick, when rereading is due, goes to the control itself, so that the driver's error
  // is seen as the control returns it.
  EXPECT_EQ(Focused().HandleInput(tick), EFI_DEVICE_ERROR) << "the driver refused to give the value";
  driver.onCallback = nullptr;
  // The failed attempt also started a new interval: four ticks do nothing, and the fifth succeeds
  // with the driver's new value.
  for (int count = 0; count < 4; ++count) EXPECT_EQ(Current().HandleInput(tick), EFI_UNSUPPORTED);
  driver.store = {6};
  EXPECT_EQ(Current().HandleInput(tick), EFI_SUCCESS);
  EXPECT_EQ(CachedStore(1), Bytes{6});
}

TEST_F(TextSetupControls, ButtonsActOnEnter) {
  Ifr forms = Forms(1);
  forms.Checkbox({.id = 1, .prompt = 4}).Default(EFI_HII_DEFAULT_CLASS_STANDARD, 1).End();
  forms.Open(EFI_IFR_RESET_BUTTON_OP, EFI_STRING_ID{5}, EFI_STRING_ID{0}, uint16_t{EFI_HII_DEFAULT_CLASS_STANDARD})
      .End();
  forms.Action({.id = 2, .store = 0, .flags = EFI_IFR_FLAG_RESET_REQUIRED, .prompt = 6});
  Start(forms, {{4, u"Turbo"}, {5, u"Page defaults"}, {6, u"Apply now"}}, {0});
  EXPECT_EQ(ControlRows(), R"(  Turbo                                [Disabled]
  Page defaults
  Apply now
)");
  Press(SCAN_DOWN);
  // The button gives the checkbox its standard default of 1.
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_EQ(CachedStore(1), Bytes{1});
  // The marks for saving and for a reset outlive a page. They are cleared first so that the one
  // checked comes from the action button, and again at the end so that later tests do not find it
  // set.
  const auto noReset = [] {
    SetSavedSinceEntry(SaveEvent::ChangesDiscarded);
    SetResetOnExit(ResetReason::ChangesDiscarded);
  };
  noReset();
  Press(SCAN_DOWN);
  EXPECT_EQ(Press(kEnter), EFI_SUCCESS);
  EXPECT_TRUE(ResetOnExit);
  noReset();
}

TEST_F(TextSetupControls, TextShowsBothTextsAndTakesNewOnes) {
  Ifr forms = Forms(1);
  forms.Text(4, 0, 5).Checkbox({.id = 1, .prompt = 6});
  Start(forms, {{4, u"Serial"}, {5, u"A-1"}, {6, u"Turbo"}}, {0});
  EXPECT_EQ(Controls().focused, 1u) << "a text takes no focus";
  // The cast holds because the text is the form's first statement and so the first control.
  auto& text = static_cast<TextControl&>(*Controls().controls[0]);
  // Null keeps a text as it is: Serial stays, and only the second text is replaced.
  EXPECT_EQ(text.SetTexts(nullptr, u"B-2"), EFI_SUCCESS);
  EXPECT_EQ(ControlRows(), R"(  Serial                               B-2
  Turbo                                [Disabled]
)");
}

TEST(TextHelpers, UpperCaseAsciiVisitsExactlyTheCount) {
  std::u16string text = u"aZ{é";
  UpperCaseAscii(text.data(), 0);
  EXPECT_EQ(text, u"aZ{é");
  // The brace comes directly after z in ASCII and must not change, nor may é, which is outside
  // ASCII.
  UpperCaseAscii(text.data(), 4);
  EXPECT_EQ(text, u"AZ{é");
  CHAR16 beyond[] = {u'a', 0, u'b'};
  UpperCaseAscii(beyond, 3);
  EXPECT_EQ(beyond[2], u'B') << "past the terminator too";
}

TEST(TextHelpers, DayOfWeekCountsFromSunday) {
  // February 29 and March 1, 2000 are consecutive days and must give consecutive weekdays, 2 and
  // 3. The year 2000 is divisible by 400 and so has a leap day although it ends a century.
  const struct {
    uint16_t year;
    uint8_t month, day;
    int weekday;
  } dates[] = {{2026, 12, 18, 5}, {2000, 3, 1, 3}, {2000, 2, 29, 2}, {2026, 1, 4, 0}};
  for (const auto& date : dates) {
    EXPECT_EQ(GetDayOfWeek(EFI_TIME{.Year = date.year, .Month = date.month, .Day = date.day}), date.weekday)
        << date.year << "-" << int{date.month} << "-" << int{date.day};
  }
}

}  // namespace
