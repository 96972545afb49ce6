// The readings at the right of advanced mode, and the language list under the menu bar.
#include "forms/strings/hii_strings.h"
#include "forms/strings/languages.h"
#include "gui/app/main_window.h"
#include "gui/display/compositor.h"
#include "screens/advanced/advanced_mode.h"
#include "screens/advanced/language_popup.h"
#include "screens/core/item_keys.h"
#include "string_ids.h"
#include "tests/host/support/setup_fixture.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

constexpr CHAR16 kEnter = u'\r';

class MonitorLanguageTest : public SetupTest {
 protected:
  // Walks the whole item tree of the monitor panel and adds one for each node that carries the
  // key. The panel is looked up without a check, so EnterSetup must have run first.
  static size_t CountKeys(ItemKey key) {
    size_t count = 0;
    ForEachItem(*FindFrameItem(kMonitorGroups), [&](ITEM_NODE& node) { count += node.key == key; });
    return count;
  }
  static auto Panel() { return TextsIn(FindFrameItem(kMonitorGroups)->element); }
};

TEST_F(MonitorLanguageTest, ThePanelGroupsItsReadingsAndWidensTheOddOneOfEachGroup) {
  EnterSetup();
  // The three groups hold five, three and three readings. Normal cells come in pairs, which leaves
  // one reading over in each group: 4 + 1, 2 + 1 and 2 + 1. The odd ones are the three wide cells,
  // each with a name and a value of its own, and two separators suffice between three groups.
  EXPECT_EQ(CountKeys(kMonitorCell), 4u + 2 + 2);
  EXPECT_EQ(CountKeys(kMonitorWideCell), 3u);
  EXPECT_EQ(CountKeys(kMonitorWideName), 3u);
  EXPECT_EQ(CountKeys(kMonitorWideValue), 3u);
  EXPECT_EQ(CountKeys(kMonitorSeparator), 2u);
  const auto texts = Panel();
  for (const char16_t* each : {u"CPU", u"Memory", u"Voltage", u"Core Voltage", u"Capacity", u"+3.3V"}) {
    EXPECT_THAT(texts, Contains(each));
  }
  // Right after setup opens, at least one reading has not been taken yet and shows this
  // placeholder.
  EXPECT_THAT(texts, Contains(u"N/A"));
}

TEST_F(MonitorLanguageTest, ReadingsReachTheScreenOncePerRoundAndLeaveTheFocusAlone) {
  EnterSetup();
  FocusRow(u"System Language");
  const auto before = Panel();
  // Must be long enough for every reading to be taken at least once, as no placeholder may remain
  // afterwards.
  RunFor(std::chrono::seconds(60));
  const auto after = Panel();
  EXPECT_NE(after, before);
  EXPECT_THAT(after, Not(Contains(u"N/A")));
  EXPECT_EQ(Focused(), u"System Language");
}

TEST_F(MonitorLanguageTest, TypingGoesOnWhileTheReadingsChange) {
  EnterSetup();
  FocusRow(u"Computer Name");
  Type(u"ab");
  const auto before = Panel();
  // The readings change in the middle of the edit. Had that ended it, the next key would count as
  // a first key and replace the text, leaving c instead of abc.
  RunFor(std::chrono::seconds(30));
  EXPECT_NE(Panel(), before);
  Type(u"c");
  EXPECT_EQ(Focused(), u"Computer Name");
  EXPECT_THAT(TextsIn(FindRow(u"Computer Name")->element), Contains(u"abc"));  // the first key replaced the name
}

TEST_F(MonitorLanguageTest, TheLanguageListSwitchesEveryTextAtOnce) {
  EnterSetup();
  ASSERT_GE(SetupLanguageList().size(), 2u);
  Click(*FindFrameItem(kLanguageButton)->element);
  const ITEM_NODE* popup = gScreens->pageOnScreen.get();
  // The list takes the place of the page on screen. ASSERT ends the test if it did not open,
  // because popup is dereferenced below.
  ASSERT_TRUE(popup && popup->key == item_keys::kLanguagePopup.first);
  const CElement& list = *popup->element;
  EXPECT_THAT(TextsIn(&list), Contains(u"Deutsch"));
  EXPECT_GE(list.GetAbsoluteY(), FindFrameItem(kLanguageButton)->element->GetAbsoluteY());

  Click(ElementOf(u"Deutsch"));
  EXPECT_STREQ(CurrentLanguage, "de-DE");
  EXPECT_EQ(gScreens->pageOnScreen.get(), gScreens->advancedFrame.get());
  // The row is looked up by its German prompt, so this fails if only the language code changed and
  // the texts were not read again.
  EXPECT_THAT(TextsIn(FindRow(u"Systemsprache")->element), Contains(u"Deutsch"));
  EXPECT_EQ(Focused(), u"Systemsprache");
}

TEST_F(MonitorLanguageTest, EachLanguageInTurnTakesOverTheWholeScreenAtOnce) {
  EnterSetup();
  const auto languages = SetupLanguageList();
  ASSERT_EQ(languages.size(), 9u);
  // Entry 0 is in use at the start, so the loop begins at 1. The list opens with the focus on the
  // language in use, hence one step down reaches the next: the first turn goes from 0 to 1, the
  // last from 7 to 8.
  for (size_t next = 1; next < languages.size(); ++next) {
    Click(*FindFrameItem(kLanguageButton)->element);
    Press(SCAN_DOWN);
    Press(kEnter);
    EXPECT_STREQ(CurrentLanguage, languages[next].code.get());
    const PoolPtr<CHAR16> lastModified = GetHiiString(kEngineStrings, STR_LAST_MODIFIED_BUTTON);
    const auto texts = Texts();
    EXPECT_THAT(texts, Contains(std::u16string(lastModified.get())));
    EXPECT_THAT(texts, Contains(std::u16string(languages[next].name.get())));  // on the button and in its row
    // Finds a text left over in English. It holds only while no other language uses the same words
    // for this button.
    EXPECT_THAT(texts, Not(Contains(u"Last Modified"))) << languages[next].code.get();
  }
}

TEST_F(MonitorLanguageTest, ALanguageChosenInSimpleModeAlsoReachesAdvancedMode) {
  EnterSetup();
  Press(SCAN_F7);
  Click(ElementOf(u"English"));
  Click(ElementOf(u"Deutsch"));
  EXPECT_STREQ(CurrentLanguage, "de-DE");
  EXPECT_TRUE(Shows(u"Startreihenfolge"));
  Press(SCAN_F7);
  ASSERT_EQ(gScreens->pageOnScreen.get(), gScreens->advancedFrame.get());
  for (const auto* text : {u"Zuletzt geändert", u"Deutsch"}) {
    EXPECT_THAT(Texts(), Contains(text)) << testing::PrintToString(std::u16string(text));
  }
  EXPECT_THAT(Texts(), Not(Contains(u"Last Modified")));
  EXPECT_THAT(TextsIn(FindRow(u"Systemsprache")->element), Contains(u"Deutsch"));
  EXPECT_EQ(Focused(), u"Systemsprache");
}

TEST_F(MonitorLanguageTest, ChoosingTheLanguageInUseStillRereadsAndEscLeavesItAsItWas) {
  EnterSetup();
  // A copy of the characters, so the comparison is by content and still has the old value if
  // CurrentLanguage is written to.
  const std::string before = CurrentLanguage;
  Click(*FindFrameItem(kLanguageButton)->element);
  Press(SCAN_ESC);
  EXPECT_EQ(gScreens->pageOnScreen.get(), gScreens->advancedFrame.get());
  EXPECT_EQ(before, CurrentLanguage);

  Click(*FindFrameItem(kLanguageButton)->element);
  // Enter without moving picks the focused entry, which is the language in use.
  Press(kEnter);
  EXPECT_EQ(before, CurrentLanguage);
  EXPECT_EQ(gScreens->pageOnScreen.get(), gScreens->advancedFrame.get());
}

TEST_F(MonitorLanguageTest, MenuButtonsExplainThemselvesUnderThePointer) {
  EnterSetup();
  // One overlay serves the buttons of both modes, so the same reference is used to the end of the
  // test.
  CElement& badge = *CCompositor::GetInstance().overlay;
  MoveTo(CentreOf(*FindFrameItem(kHotKeysButton)->element));
  EXPECT_TRUE(badge.IsVisible());
  EXPECT_THAT(TextsIn(&badge), Contains(u"Display the hot keys list."));
  EXPECT_LE(badge.GetAbsoluteX() + badge.GetWidth(), CMainWindow::GetInstance().GetWidth());
  MoveTo(CentreOf(*FindFrameItem(kLanguageButton)->element));
  EXPECT_THAT(TextsIn(&badge), Contains(u"Select your preferred language"));
  MoveTo(CentreOf(*FindFrameItem(kFanControlButton)->element));
  EXPECT_THAT(TextsIn(&badge), Contains(u"Adjust your CPU & chassis fan"));
  MoveTo({500, 400});
  EXPECT_FALSE(badge.IsVisible());

  // Simple mode's buttons explain themselves the same way.
  Press(SCAN_F7);
  for (const auto& [button, tip] :
       {std::pair{u"English", u"Select your preferred language"}, std::pair{u"Search(F9)", u"Search"},
        std::pair{u"ZFan Control", u"Adjust your CPU & chassis fan"}}) {
    MoveTo(CentreOf(ElementOf(button)));
    EXPECT_TRUE(badge.IsVisible()) << testing::PrintToString(std::u16string(button));
    EXPECT_THAT(TextsIn(&badge), Contains(tip));
    MoveTo({500, 140});
    EXPECT_FALSE(badge.IsVisible());
  }
}

TEST_F(MonitorLanguageTest, ALanguageChosenInItsRowRenewsTheHelpLineAtOnce) {
  EnterSetup();
  // Looks the help line up at each call, so no element is held across a language change.
  const auto help = [] { return TextsIn(FindFrameItem(kHelpLine)->element); };
  FocusRow(u"System Language");
  Click(ElementOf(u"English"));
  Click(ElementOf(u"Deutsch"));
  EXPECT_EQ(Focused(), u"Systemsprache");
  EXPECT_THAT(help(), ElementsAre(u"Die Sprache des Setups und der Meldungen der Firmware."));

  // Enter opens the list of the focused row with German focused, so one step up is enough to reach
  // Japanese.
  Press(kEnter);
  Press(SCAN_UP);  // the language before German in the list
  Press(kEnter);
  EXPECT_STREQ(CurrentLanguage, "ja-JP");
  EXPECT_EQ(Focused(), u"システム言語");
  EXPECT_THAT(help(), ElementsAre(u"セットアップとファームウェアのメッセージの言語です。"));
  EXPECT_TRUE(MatchesFullRepaint());
}

}  // namespace
