// Rows that change without the user's touching them.
#include "base/state.h"
#include "forms/strings/hii_strings.h"
#include "gui/controls/choices/option_box.h"
#include "lib/variables.h"
#include "platform/protocol.h"
#include "string_ids.h"
#include "tests/host/support/fake_form_driver.h"
#include "tests/host/support/setup_fixture.h"

namespace {

using host::kEnter;

class ItemRefreshTest : public SetupTest {
 protected:
  // The row must exist; at() throws when it has no value, so a row that lost its text cannot pass
  // for one that stands still.
  static std::u16string ValueOf(std::u16string_view prompt) { return TextsIn(FindRow(prompt)->element).at(1); }

  // Looks every second, as a reading may drift back to where it was.
  bool Moves(std::u16string_view prompt) {
    const std::u16string before = ValueOf(prompt);
    // Stops at the first change. A false result means that seven looks, one second apart, all
    // found the starting value.
    for (int second = 0; second < 7 && ValueOf(prompt) == before; ++second) RunFor(1s);
    return ValueOf(prompt) != before;
  }
};

TEST_F(ItemRefreshTest, ReadingsMoveExceptUnderAnOpenListOrADialog) {
  EnterSetup();
  OpenTab(u"Monitor");
  // The focus decides what Enter opens in the loop below: the option list of this row. It must
  // also survive the refreshes of the others.
  FocusRow(u"Core Voltage");
  EXPECT_TRUE(Moves(u"CPU Fan Speed"));
  EXPECT_TRUE(Moves(u"Time Since Power-On (s)"));
  EXPECT_EQ(Focused(), u"Core Voltage");
  EXPECT_TRUE(MatchesFullRepaint());

  // Enter opens a list and F5 a dialog. Readings must rest under either and move again after Esc.
  for (const host::Key opens : {host::Key(kEnter), host::Key(SCAN_F5)}) {
    Press(opens);
    EXPECT_FALSE(Moves(u"CPU Fan Speed"));
    Press(SCAN_ESC);
    EXPECT_TRUE(Moves(u"CPU Fan Speed"));
  }
}

// The board's forms give one option box a tag that the driver rewrites, and some options a colour of their own.
TEST_F(ItemRefreshTest, ATagShowsTheFanStatusInPlaceOfTheChoiceAndAPrefixColoursAnOption) {
  const auto box = [](std::u16string_view prompt) -> COptionBox& {
    for (const Ref<ITEM_NODE>& part : FindRow(prompt)->children) {
      if (part->type == ItemType::OptionBox) return static_cast<COptionBox&>(*part->Control());
    }
    host::Fail("no option box");
  };
  EnterSetup();
  OpenTab(u"Monitor");
  COptionBox& status = box(u"Fan Status");
  const auto text = [](COptionBox& box) -> CTextWidget& { return *WidgetsIn<CTextWidget>(box.GetChildHost()).at(0); };
  // The popup exists only while the list is open, so a closed box gives an empty vector.
  const auto entries = [](COptionBox& box) {
    const auto popup = WidgetsIn<CListBox>(&box.GetElement());
    return popup.empty() ? std::vector<CListBoxItem*>() : WidgetsIn<CListBoxItem>(&popup[0]->GetElement());
  };
  // The box shows the driver's tag here, not the chosen option, and has no drop button while it
  // does.
  EXPECT_EQ(text(status).GetText(), u"Normal");
  EXPECT_TRUE(WidgetsIn<CButton>(&status.GetElement()).empty()) << "no drop button";

  OpenRow(u"Fan Status");
  EXPECT_EQ(entries(status).size(), 2u);
  // The entry above the current one is "Ignore". The second that follows lets the driver rewrite
  // the tag; after it the box shows its own choice and has its button back.
  Press(SCAN_UP);
  Press(kEnter);
  RunFor(1s);
  EXPECT_EQ(text(status).GetText(), u"Ignore");
  EXPECT_EQ(WidgetsIn<CButton>(&status.GetElement()).size(), 1u);

  OpenTab(u"Tuning");
  OpenRow(u"Memory Frequency");
  const auto shown = entries(box(u"Memory Frequency"));
  ASSERT_EQ(shown.size(), 14u);
  // Entry 10 is a plain option and entry 13 a marked one. Both texts are compared whole, so the
  // prefix that gives the colour must not show in them.
  EXPECT_EQ(shown[10]->GetTextWidget().GetText(), u"3600 MT/s");
  EXPECT_NE(shown[10]->GetTextWidget().GetElement().GetColor(), theme::kWarning);
  EXPECT_EQ(shown[13]->GetTextWidget().GetText(), u"4000 MT/s");
  EXPECT_EQ(shown[13]->GetTextWidget().GetElement().GetColor(), theme::kWarning);
}

TEST_F(ItemRefreshTest, TheClockRunsExceptWhileAPickerIsOpen) {
  EnterSetup();
  EXPECT_TRUE(Moves(u"System Time"));
  // The picker belongs to the date row, yet the time row must stand still too, as polling stops
  // for the whole screen.
  OpenRow(u"System Date");
  EXPECT_FALSE(Moves(u"System Time"));
  Press(SCAN_ESC);
  EXPECT_TRUE(Moves(u"System Time"));
}

TEST_F(ItemRefreshTest, ANewLanguageReachesTheFrameAndLeavesOtherPagesOutOfTheFocusOrder) {
  host::StoreVariable(u"PlatformLangCodes", kGlobalVariableGuid, host::ToBytes(std::string("en-US;de-DE")));
  EnterSetup();
  // Visiting Monitor first makes its page exist, hidden, when the language changes under Main.
  OpenTab(u"Monitor");
  OpenTab(u"Main");
  const auto* strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
  // Gives the title a German text of the test's own, to be looked for in the frame. "Kernspannung"
  // belongs to the hidden page and must not appear with it.
  EXPECT_EQ(strings->SetString(strings, EngineHiiHandle, STR_HARDWARE_MONITOR, "de-DE", u"Sensoren", nullptr),
            EFI_SUCCESS);
  OpenRow(u"System Language");
  Press(SCAN_DOWN);
  Press(kEnter);
  EXPECT_TRUE(Shows(u"Sensoren"));
  EXPECT_FALSE(Shows(u"Kernspannung"));
  // End goes to the last stop of the focus order. If widgets of the hidden page had joined it, the
  // focus would not be on a row that can be found.
  Press(SCAN_END);
  EXPECT_NE(FindRow(Focused()), nullptr);
}

class DriverRefreshTest : public ItemRefreshTest {
 protected:
  enum Text : EFI_STRING_ID { kOn = 4, kMore, kState, kIdle, kPoll };
  // A checkbox is 0 or 1, so a condition that compares it with 11 never hides the action; the
  // comparison serves as a mark that the action is to be polled.
  static constexpr uint16_t kPolledActionMark = 11;

  // The builder is returned with its form still open, so each test can append its own statements.
  static Ifr Form() {
    constexpr EFI_GUID kStore = "0A0B0C0D-1112-4314-8516-171819202122"_guid;
    return Ifr().Formset().Varstore(1, kStore, "Nv", 1).Form(1).Checkbox({1, 1, 0, 0, kOn}).End();
  }

  void Open(const Ifr& form) {
    // On starts at 0, which hides the link in the first test until the box is ticked.
    driver.store = {0};
    driver.Publish(form, {{Ifr::kFormsetTitle, u"Gadget"},
                          {kOn, u"On"},
                          {kMore, u"More"},
                          {kState, u"State"},
                          {kIdle, u"Idle"},
                          {kPoll, u"Poll"}});
    EnterSetup();
    OpenTab(u"Advanced");
    OpenRow(u"Gadget");
  }

  FakeFormDriver driver;
};

TEST_F(DriverRefreshTest, ALinkThatAppearsBringsItsArrow) {
  Open(Form().SuppressIf().EqIdVal(1, 0).Ref(1, {2, 0, 0, 0, kMore}));
  EXPECT_FALSE(Shows(u"More"));
  OpenRow(u"On");
  // The link row has several parts, and the arrow is one of them; each must become visible, not
  // just the prompt.
  for (const Ref<ITEM_NODE>& part : FindRow(u"More")->children) EXPECT_TRUE(part->element->IsVisible());
}

TEST_F(DriverRefreshTest, APolledActionFeedsTheRowAboveIt) {
  Ifr form = Form().Text(kState, 0, kIdle);
  Open(form.SuppressIf().EqIdVal(1, kPolledActionMark).Action({2, 0, 0, EFI_IFR_FLAG_CALLBACK, kPoll}));
  // Installed after the page is open, so that the row first shows "Idle". The callback changes
  // only the string, and the row above has to read it again by itself.
  driver.onCallback = [this](const auto&, auto&, auto&) {
    const auto* strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
    return strings->SetString(strings, driver.Handle(), kIdle, "en-US", u"Busy", nullptr);
  };
  EXPECT_TRUE(Moves(u"State"));
  EXPECT_EQ(ValueOf(u"State"), u"Busy");
}

}  // namespace
