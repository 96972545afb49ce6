/*
 * Drives the number, text, date and time editors with simulated keys and clicks, then checks what
 * they show, report and store. The first fixture is also the editors' host: it installs itself in
 * gEditorHost, so range errors, line warnings and the password question come back to it while a
 * key is being handled. Reported values are gathered through onEvent, and a test compares the
 * whole sequence at its end. Adding an editor focuses it, so adding a second one also leaves the
 * first. The picker tests have their own fixture, which turns events into one ordered log of
 * strings.
 */
#include <gmock/gmock.h>

#include "gui/controls/containers/dialog_container.h"
#include "gui/controls/editors/date_picker.h"
#include "gui/controls/editors/edit_box.h"
#include "gui/controls/editors/editor_host.h"
#include "gui/controls/editors/text_input.h"
#include "gui/controls/editors/time_picker.h"
#include "string_ids.h"
#include "tests/host/support/controls_fixture.h"

namespace {

using host::kEnter;
using testing::ElementsAre;

// Limits are given as signed numbers and kept as their 64-bit patterns, so Between(0, -1) spans
// the whole unsigned range: -1 becomes 18446744073709551615.
constexpr NumberRange Between(int64_t minimum, int64_t maximum, uint64_t step = 1,
                              NumberBase base = NumberBase::Signed) {
  return {static_cast<uint64_t>(minimum), static_cast<uint64_t>(maximum), step, base};
}

class EditorsTest : public ControlsTest, CEditorHost {
 protected:
  EditorsTest() { gEditorHost = this; }

  template <class Editor = CEditBox>
  Editor& AddEditor(ValueKind kind, ItemData text, ControlValue value, bool commitOnLeave = false,
                    CElement& parent = Content()) {
    constexpr int kHeight = std::is_same_v<Editor, CTextInput> ? 400 : 36;
    // The exchange hands out the old top and moves it on by the height, so editors stack without
    // overlapping: two edit boxes land at 0 and 36.
    Editor& editor = Add<Editor>({.attributes = {{Attr::Y, std::exchange(top, top + kHeight)},
                                                 {Attr::Width, 300},
                                                 {Attr::Height, kHeight},
                                                 {Attr::FontSize, 14},
                                                 {Attr::CommitOnLeave, commitOnLeave}},
                                  .kind = kind,
                                  .text = std::move(text),
                                  .value = std::move(value)},
                                 parent);
    // Keys go to the focused control, so a test can type as soon as this returns. An earlier
    // editor with CommitOnLeave is left at this moment.
    App().SetFocus(editor.GetElement());
    return editor;
  }

  // The data of an activation is read as int64_t whatever the kind, so an Int8 of -100 arrives as
  // -100 and the greatest UInt64 arrives as -1. The handler replaces an earlier one, but numbers
  // keeps growing across the editors of a test.
  CEditBox& AddNumber(ValueKind kind, int64_t number, NumberRange range, bool commitOnLeave = true) {
    onEvent = [this](ItemId, ItemEvent event, void* data) {
      if (event == ItemEvent::Activated) numbers.push_back(*static_cast<int64_t*>(data));
    };
    return AddEditor(kind, ValueData(number), range, commitOnLeave);
  }

  // The key flags are read inside the callback because they hold a value just for its duration;
  // once it is over they are None again.
  void CollectTexts() {
    onEvent = [this](ItemId, ItemEvent event, void* data) {
      if (event == ItemEvent::Activated) texts.emplace_back(static_cast<CHAR16*>(data), gEditKeyFlags);
    };
  }

  // Precondition: the delegate of the editor's child host is a text widget, as the cast is not
  // checked. The result is the text on the screen, which for a password is asterisks and not the
  // stored characters.
  template <class Editor>
  static std::u16string Shown(Editor& editor) {
    return std::u16string(static_cast<const CTextWidget*>(editor.GetChildHost()->GetDelegate())->GetText());
  }

  // Runs in the middle of the editor's handling of Enter, so the editor loses its focus and
  // regains it before its own code goes on. Each child takes the focus in turn and the last keeps
  // it, which is the editor added last, so a test can simply go on typing. Each child of Content()
  // has to be a control here.
  void RunEntryError(const MessageDescriptor& message, ItemId) override {
    messages.push_back(message.message);
    App().ClearFocusGroups();  // as a dialog does
    for (CElement& child : Content().Children()) {
      ControlOf(&child)->RegisterFocus();
      App().SetFocus(child);
    }
  }
  void ShowLineLimitWarning(const MessageDescriptor& message) override { messages.push_back(message.message); }
  bool TakesPasswordText(ItemId) const override { return takesPassword; }

  int top = 0;
  bool takesPassword = false;
  std::vector<int64_t> numbers;
  std::vector<std::pair<std::u16string, EditKeyFlags>> texts;
  std::vector<EFI_STRING_ID> messages;
};

using EditBox = EditorsTest;

TEST_F(EditBox, SnapsToTheStepAndRefusesWhatIsOutOfRange) {
  CEditBox& box = AddNumber(ValueKind::UInt8, 100, Between(10, 200, 5, NumberBase::Unsigned));
  // The x is ignored and 47 goes down to a step counted from the minimum: (47 - 10) / 5 gives 7
  // whole steps, and 10 + 7 * 5 is 45.
  Type(u"4x7\r");
  EXPECT_EQ(Shown(box), u"45");
  // 5 lies below the minimum. 301 cut to a byte would be 45, which is in range and on a step, so
  // the check has to come before the value is narrowed.
  for (const CHAR16* refused : {u"5\r", u"301\r"}) {  // the second would fit as a byte
    Type(refused);
    EXPECT_EQ(Shown(box), u"45");
  }
  // The fourth digit has no effect, so 200 is committed, while the three digits of 301 were taken
  // and refused at Enter.
  Type(u"2009\r");
  EXPECT_THAT(numbers, ElementsAre(45, 200));
  EXPECT_THAT(messages, ElementsAre(STR_INVALID_INPUT_RANGE, STR_INVALID_INPUT_RANGE));
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(EditBox, TakesNegativeHexadecimalAndWideNumbers) {
  AddNumber(ValueKind::Int8, 0, Between(-128, 127), false);
  // The minus steps 0 down to -1, and the zeros are appended to that, which gives -100. Four
  // Backspaces then clear the sign as well, so 7 stands alone. This box does not commit on leaving
  // and does not report the step either.
  Type(u"-00\r\b\b\b\b7\r");
  AddNumber(ValueKind::Int8, 0, Between(-128, 127));
  Type(u"-\b100\r");  // the step commits, and Backspace leaves its sign
  AddNumber(ValueKind::UInt16, 0, Between(0, 0xFFF, 1, NumberBase::Hex));
  Type(u"aGF\r");
  AddNumber(ValueKind::UInt64, 0, Between(0, -1, 1, NumberBase::Unsigned));
  // The first number is the greatest that 64 bits hold and is collected as -1. The second is 2^64
  // + 1, which would wrap round to 1, and it has to be refused instead; it causes the single
  // message.
  Type(u"18446744073709551615\r18446744073709551617\r");
  EXPECT_THAT(numbers, ElementsAre(-100, 7, -1, -100, 0xAF, -1));
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(EditBox, StepsUpToItsLimitsAndCommitsWhenLeft) {
  CEditBox& box = AddNumber(ValueKind::Int16, 0, Between(-5, 7, 5));
  // The steps from -5 are -5, 0 and 5, so a second plus stays at 5, because 10 would pass the
  // maximum of 7. A step that changes nothing is reported all the same, hence the repeated 5 and
  // -5.
  Type(u"++---");
  EXPECT_THAT(std::exchange(numbers, {}), ElementsAre(5, 5, 0, -5, -5));
  // Leaving commits like Enter and snaps as well: 6 is 11 above the minimum, which makes two whole
  // steps, so 5 is reported and shown.
  Type(u"6");
  App().ClearFocusGroups();
  EXPECT_THAT(numbers, ElementsAre(5));
  EXPECT_EQ(Shown(box), u"5");
}

TEST_F(EditBox, KeepsATextWithinItsLengths) {
  CollectTexts();
  CEditBox& box = AddEditor(ValueKind::Text, TextData(u"much too long"), TextLimits{2, 5});
  // The initial text is cut to five characters, so there is no room for the x. Four Backspaces
  // leave "m", which is shorter than the minimum of two; Enter reports nothing and "much " is
  // back.
  Type(u"x\b\b\b\b\r");
  EXPECT_EQ(Shown(box), u"much ");
  Type(u"\b\b\b+ yz\r");
  AddEditor(ValueKind::Text, TextData(u"1.20"), TextLimits{0, 5}, true);
  // In the box above, a plus was typed into the text. Here, in a box that commits on leaving, plus
  // and minus leave "1.20" as it is and are reported as flags beside it.
  Type(u"+-");
  using enum EditKeyFlags;
  EXPECT_THAT(texts, ElementsAre(std::pair(u"mu+ y", None), std::pair(u"1.20", Plus), std::pair(u"1.20", Minus)));
  EXPECT_EQ(gEditKeyFlags, None);
}

TEST_F(EditBox, NeverShowsAPassword) {
  auto& dialog = Add<CDialogContainer>({.focusable = false});
  CEditBox& next = AddEditor(ValueKind::Text, TextData(u""), TextLimits{0, 8}, false, dialog.GetElement());
  CEditBox& box = AddEditor(ValueKind::Password, TextData(u"old"), TextLimits{0, 8}, false, dialog.GetElement());
  std::u16string keys, whole;
  // For the password box the data is the whole text on activation and otherwise a single key. The
  // callback answers through the same buffer: the key is noted first, then overwritten with
  // kPasswordCharRefused to keep it out of the password.
  onEvent = [&](ItemId item, ItemEvent event, void* data) {
    if (item != box.GetId() || !data) return;
    auto* text = static_cast<CHAR16*>(data);
    if (event == ItemEvent::Activated) return static_cast<void>(whole = text);
    keys += *text;
    if (*text == u'!') *text = kPasswordCharRefused;
  };
  // While the host does not take password text, the three Backspaces are reported but the old
  // password survives them. Tab moves to the other box, and the Tab below comes back.
  Type(u"\b\b\b\t");
  EXPECT_EQ(Shown(box), u"***");

  takesPassword = true;
  Type(u"\ta!-");
  EXPECT_EQ(Shown(box), u"*****");
  Press(kEnter);
  // The literal is in two pieces because a hexadecimal escape takes as many digits as follow, and
  // the "a" would become part of the last one. Each U+FFFF stands for a Backspace.
  EXPECT_EQ(keys,
            u"\xFFFF\xFFFF\xFFFF"
            "a!-");
  EXPECT_EQ(whole, u"olda-");
  EXPECT_TRUE(next.IsFocused());
}

// Each round destroys the editor inside a different callback. The weak reference shows afterwards
// that it is really gone and that nothing kept it alive.
TEST_F(EditBox, SurvivesACallbackThatDestroysItOrReplacesItsText) {
  for (const ItemEvent fatal : {ItemEvent::EditingBegins, ItemEvent::Activated}) {
    WeakRef<CEditBox> box = &AddEditor(ValueKind::Text, TextData(u"a"), TextLimits{0, 4}, true);
    onEvent = [&](ItemId, ItemEvent event, void* data) {
      if (event != fatal) return;
      box->SetText({});
      box->GetElement().RemoveFromParent();
      // The data is read after the text was replaced and the editor removed, so the reported
      // characters must not live in the editor's own storage.
      EXPECT_TRUE(!data || StrEqual(static_cast<CHAR16*>(data), u"b"));
    };
    Type(u"b\r");
    EXPECT_FALSE(box);
  }
}

using DialogContainer = EditorsTest;

TEST_F(DialogContainer, CyclesTheFocusTicksOnceAPeriodAndSlides) {
  auto& dialog = Add<CDialogContainer>({.attributes = {{Attr::RefreshTicks, 10}}, .focusable = false});
  std::vector<CEditBox*> boxes;
  while (boxes.size() < 3)
    boxes.push_back(&AddEditor(ValueKind::Text, TextData(u""), TextLimits{0, 1}, false, dialog.GetElement()));
  boxes[1]->SetState(ControlState::Hidden);
  // The third box has the focus at the start because it was added last. Down wraps to the first,
  // Tab skips the hidden second, Left goes back and Up wraps to the third.
  for (const auto& [key, box] :
       {std::pair<host::Key, int>{SCAN_DOWN, 0}, {CHAR_TAB, 2}, {SCAN_LEFT, 0}, {SCAN_UP, 2}}) {
    Press(key);
    EXPECT_TRUE(boxes[box]->IsFocused());
  }
  // Ten refresh ticks make one second, so two seconds yield exactly two events.
  RunFor(2s);
  EXPECT_EQ(TakeEvents(), std::vector(2, RaisedEvent{dialog.GetId(), ItemEvent::Tick}));

  // Halfway through, the container is near y 200, midway between 400 and 0. When the slide is over
  // it is put at the third point, so it ends at 9 and not at 0.
  dialog.StartSlide({0, 400}, {0, 0}, {7, 9});
  RunFor(200ms);
  EXPECT_NEAR(dialog.GetElement().GetY(), 200, 40);
  Settle();
  EXPECT_EQ(dialog.GetElement().GetY(), 9);
}

using TextInput = EditorsTest;

TEST_F(TextInput, EditsAtTheCaretAndStoresTheTextWhenLeft) {
  auto& input = AddEditor<CTextInput>(ValueKind::Text, TextData(u"x"), TextLimits{0, 40});
  // The caret of a new input stands before its text, so the first Backspace finds nothing and the
  // x is pushed along: "one", then "onex". Up and "!" complete the first line; Left, Down and
  // Right lead behind the x, which the second Backspace removes.
  Type(u"\bone\rone");
  Press(SCAN_UP);
  Type(u"!");
  Press(SCAN_LEFT);
  Press(SCAN_DOWN);
  Press(SCAN_RIGHT);
  Type(u"\b");
  Click({15, 10});
  Type(u"<");
  // A click below the last line puts the caret at the end of the text, although x is the same as
  // in the click that put it before the first letter.
  Click({15, 300});
  Type(u">");
  App().ClearFocusGroups();
  EXPECT_EQ(std::u16string(StrFromBytes(input.GetText()).get()), u"<one!\none>");
  EXPECT_TRUE(MatchesFullRepaint());

  // After SetText on a used input the caret is behind the z, so Backspace empties the text. What
  // is stored then is one CHAR16 terminator, two zero bytes.
  input.SetText(TextData(u"z"));
  input.RegisterFocus();
  App().FocusFirst();
  Type(u"\b");
  App().ClearFocusGroups();
  EXPECT_THAT(input.GetText(), ElementsAre(0, 0));
}

TEST_F(TextInput, RefusesOnlyTheInsertionThatStartsATenthLine) {
  auto& input = AddEditor<CTextInput>(ValueKind::Text, TextData(u""), TextLimits{0, 40});
  // Eight line breaks make nine lines. The ninth break is refused with a message, and the "a"
  // still goes into the ninth line.
  Type(std::u16string(9, u'\r') + u"a");
  EXPECT_EQ(Shown(input), std::u16string(8, u'\n') + u"a");
  // A text set by the program may have more lines, here thirteen. Deleting from it is allowed and
  // gives no further warning, though twelve lines remain.
  input.SetText(TextData(std::u16string(12, u'\n').c_str()));
  Press(SCAN_LEFT);
  Type(u"\b");
  EXPECT_EQ(Shown(input), std::u16string(11, u'\n'));
  EXPECT_THAT(messages, ElementsAre(STR_LINE_LIMIT));
}

TEST_F(TextInput, StoresANumberAsANumber) {
  auto& input = AddEditor<CTextInput>(ValueKind::Int8, ValueData<int8_t>(1), Between(-100, 100));
  Press(SCAN_RIGHT);
  Type(u"\b-1000");
  App().ClearFocusGroups();
  // The stored byte is read back with its sign extended to 64 bits, hence the cast of -100. Typing
  // -1000 ends at the lower limit.
  EXPECT_EQ(ReadNumericValue(input.GetText(), ValueKind::Int8), uint64_t(-100));
}

TEST_F(TextInput, NeverShowsAPassword) {
  auto& input = AddEditor<CTextInput>(ValueKind::Password, TextData(u"old"), TextLimits{0, 8});
  EXPECT_EQ(Shown(input), u"***");
  // The caret starts before the text, so the b goes in front of "old". The screen shows one more
  // asterisk, while the stored bytes hold the real word.
  Type(u"b");
  App().ClearFocusGroups();
  EXPECT_EQ(Shown(input), u"****");
  EXPECT_EQ(std::u16string(StrFromBytes(input.GetText()).get()), u"bold");
}

class Picker : public ControlsTest {
 protected:
  Picker() {
    // In the expected logs below, 3001 opens and 3002 closes each unfolding, with a value,
    // "cancel" or nothing between them. Activation without data means that the Cancel button was
    // used.
    onEvent = [this](ItemId, ItemEvent event, void* data) {
      if (event == ItemEvent::Tick) log.push_back(std::to_string(*static_cast<int32_t*>(data)));
      if (event == ItemEvent::Activated) log.push_back(data ? Describe(*static_cast<EFI_TIME*>(data)) : "cancel");
    };
  }

  // Compares by text so that a failure is readable. Nanoseconds, time zone and daylight flag are
  // left out and never cause a mismatch.
  static std::string Describe(const EFI_TIME& time) {
    return testing::PrintToString(
        std::vector<int>{time.Year, time.Month, time.Day, time.Hour, time.Minute, time.Second});
  }

  template <class Class>
  Class& AddPicker(const EFI_TIME& time) {
    Class& picker = Add<Class>({.attributes = {{Attr::X, 20},
                                               {Attr::Y, 20},
                                               {Attr::Width, 300},
                                               {Attr::AutoHeight, true},
                                               {Attr::FontSize, 16},
                                               {Attr::LayoutColumnGap, 2},
                                               {Attr::LayoutRowGap, 2},
                                               {Attr::FillColor, theme::kPanel},
                                               {Attr::TextColor, theme::kText},
                                               {Attr::TextColorFocused, theme::kAccent}},
                                .kind = std::is_same_v<Class, CDatePicker> ? ValueKind::Date : ValueKind::Time,
                                .text = ValueData(time)});
    App().SetFocus(picker.GetElement());
    return picker;
  }

  // As arrows: < > ^ v
  void Keys(std::string_view keys) {
    for (const char key : keys)
      Press(key == '<' ? SCAN_LEFT : key == '>' ? SCAN_RIGHT : key == '^' ? SCAN_UP : SCAN_DOWN);
  }

  std::vector<std::string> log;
};

TEST_F(Picker, StepsADateByKeys) {
  const struct {
    EFI_TIME from;
    const char* keys;
    EFI_TIME to;
  } kCases[] = {
      // The fields are month, day and year, as the value reads.
      {{2024, 2, 1, 8}, ">v", {2024, 2, 29, 8}}, {{2000, 2, 28}, ">^", {2000, 2, 29}},
      {{2100, 2, 28}, ">^>^", {1990, 2, 1}},     {{1990, 1, 5}, "v<v", {2100, 12, 5}},
      {{2023, 3, 31}, "<^", {2024, 3, 31}},      {{2023, 3, 31}, "^", {2023, 4, 31}},
      {{2023, 3, 31}, "^>^", {2023, 4, 1}},
  };
  CDatePicker& picker = AddPicker<CDatePicker>({});
  for (const auto& each : kCases) {
    // Each case starts from its own date with the month selected. Fields and values both wrap:
    // Left from the month reaches the year, and the year goes from 2100 to 1990. The last day
    // follows the month and year: 2000 has a 29 February, but 2100 goes from the 28th to the 1st.
    // The hour passes through unchanged.
    picker.SetText(ValueData(each.from));
    Press(kEnter);
    Keys(each.keys);
    Press(kEnter);
    EXPECT_THAT(std::exchange(log, {}), ElementsAre("3001", Describe(each.to), "3002")) << each.keys;
  }
  EXPECT_EQ(picker.GetTextWidget().GetText(), u"04/01/2023");
  EXPECT_TRUE(picker.IsFocused());
}

TEST_F(Picker, SetsATimeByItsButtons) {
  using enum CPicker::Part;
  CTimePicker& picker = AddPicker<CTimePicker>({2026, 1, 2, 23, 0, 30});
  const int32_t folded = picker.GetElement().GetHeight();
  Press(kEnter);
  // Nothing carries over between fields: hour 23 goes up to 0 without changing the day, and minute
  // 0 goes down to 59 without changing the hour.
  Click(picker.GetButton(Increment, 0).GetElement());
  Click(picker.GetButton(Decrement, 1).GetElement());
  Click(picker.GetField(2).GetElement());
  Keys("^");
  // Takes the pointer off the buttons, so that the picture does not depend on hovering.
  MoveTo({600, 600});
  EXPECT_TRUE(MatchesReference(CaptureScreen({0, 0, 220, 150}), "time-picker"));
  Click(picker.GetButton(Set).GetElement());
  EXPECT_THAT(log, ElementsAre("3001", Describe({2026, 1, 2, 0, 59, 31}), "3002"));
  EXPECT_EQ(picker.GetElement().GetHeight(), folded);
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(Picker, FoldsWithoutAChange) {
  CTimePicker& picker = AddPicker<CTimePicker>({2026, 1, 2, 3, 4, 5});
  // Gives the outside click something to hit; the picker ends at x 320.
  AddBox(Content(), {500, 0, 600, 100}).SetHitTestable(true);
  const std::function<void()> kWays[] = {[&] { Press(SCAN_ESC); },
                                         [&] {
                                           Click({550, 50});
                                         },
                                         [&] { Click(picker.GetButton(CPicker::Part::Cancel).GetElement()); }};
  for (const auto& fold : kWays) {
    Press(kEnter);
    Keys("^");
    fold();
  }
  // Escape and a click elsewhere fold without any report of a value. The Cancel button alone adds
  // its "cancel", and the stepped hour is dropped in each case.
  EXPECT_THAT(log, ElementsAre("3001", "3002", "3001", "3002", "3001", "cancel", "3002"));
  EXPECT_EQ(picker.GetTextWidget().GetText(), u"03:04:05");
  picker.SetState(ControlState::Disabled);
  EXPECT_FALSE(picker.OnKey(ACTION_ENTER));
}

TEST_F(Picker, IsNotLeftOpenByAKeyThatMovesTheFocus) {
  CTimePicker& picker = AddPicker<CTimePicker>({2026, 1, 2, 3, 4, 5});
  Press(kEnter);
  // Four Tabs lead to the Cancel button, still inside the open picker. The fifth leaves it and
  // folds it, after which Enter can open it again.
  Type(u"\t\t\t\t");
  EXPECT_TRUE(picker.GetButton(CPicker::Part::Cancel).IsFocused());
  Type(u"\t");
  Press(kEnter);
  Press(SCAN_PAGE_DOWN);
  EXPECT_THAT(log, ElementsAre("3001", "3002", "3001", "3002"));
}

TEST_F(Picker, TakesKeysAgainAfterADialog) {
  CTimePicker& picker = AddPicker<CTimePicker>({2026, 1, 2, 3, 4, 5});
  Press(kEnter);
  Keys(">");
  // Dropping the focus groups does not fold the picker. Once it is registered again it still has
  // the minutes selected, so Up turns 4 into 5.
  App().ClearFocusGroups();
  picker.RegisterFocus();
  App().FocusFirst();
  Keys("^");
  Press(kEnter);
  EXPECT_THAT(log, ElementsAre("3001", Describe({2026, 1, 2, 3, 5, 5}), "3002"));
}

// Most pickers are never opened, so their fields and buttons wait for the first Enter; the attributes still style them.
TEST_F(Picker, MakesItsEditorWhenItFirstUnfolds) {
  CDatePicker& picker = AddPicker<CDatePicker>({2026, 1, 2});
  // Counts the text widget and its siblings. The count stays at 2 on the second opening, so the
  // editor is kept and not built again.
  const auto parts = [&] {
    int count = 0;
    for (const CElement* each = picker.GetTextWidget().GetElement().GetParent()->GetFirstChild(); each;
         each = each->GetNextSibling())
      ++count;
    return count;
  };
  EXPECT_EQ(parts(), 1);
  for (int times = 0; times < 2; ++times) {
    Press(kEnter);
    EXPECT_EQ(parts(), 2);
    EXPECT_EQ(picker.GetField(1).GetText(), u" 02 ");
    EXPECT_EQ(picker.GetButton(CPicker::Part::Set).GetElement().GetWidth(),
              picker.GetButton(CPicker::Part::Cancel).GetElement().GetWidth());
    Press(SCAN_ESC);
  }
  EXPECT_THAT(log, ElementsAre("3001", "3002", "3001", "3002"));
}

TEST_F(Picker, SurvivesACallbackThatDestroysIt) {
  const WeakRef<CDatePicker> picker = &AddPicker<CDatePicker>({2026, 1, 2});
  Press(kEnter);
  // Installed after the picker has opened, since the event of the opening would already destroy
  // it. The click on Set then has to survive losing the picker at its first event.
  onEvent = [&](ItemId, ItemEvent, void*) { picker->GetElement().RemoveFromParent(); };
  Click(picker->GetButton(CPicker::Part::Set).GetElement());
  EXPECT_FALSE(picker);
}

}  // namespace
