// The list box, and the option box that is built on it.
#include "gui/controls/choices/entry_text.h"
#include "gui/controls/choices/list_selection.h"
#include "gui/controls/choices/option_box.h"
#include "gui/controls/containers/page_container.h"
#include "tests/host/support/controls_fixture.h"

namespace {

using enum ItemEvent;
using Attributes = std::vector<ATTRIBUTE_RECORD>;
using Texts = std::vector<std::u16string>;

constexpr gfx::Color kGreen = 0xFF00FF00, kBlue = 0xFF000080;
const std::u16string kGreenOnBlue = u"[:C,04,FF00FF00,FF000080]";

Texts Numbered(int count) {
  Texts texts;
  for (int i = 0; i < count; ++i) texts.push_back(u"Option " + std::u16string(1, u'A' + i));
  return texts;
}

ItemData Index(uint16_t index) { return ValueData(index); }

class Choices : public ControlsTest {
 protected:
  template <class Control>
  Control& AddChoice(const Texts& texts, uint16_t index = 0, Attributes attributes = {}) {
    attributes.insert(attributes.begin(), {{Attr::X, 40},
                                           {Attr::Y, 40},
                                           {Attr::Width, 220},
                                           {Attr::Height, 32},
                                           {Attr::FontSize, theme::kBodySize},
                                           {Attr::TextColor, theme::kText},
                                           {Attr::DropButtonWidth, 20},
                                           {Attr::DropButtonHeight, 20},
                                           {Attr::ListTextColor, theme::kText},
                                           {Attr::ListFillColorFocused, kBlue}});
    Control& control = Add<Control>(
        {.attributes = attributes, .kind = ValueKind::OptionText, .text = Index(index), .value = Options(texts)});
    App().SetFocus(control.GetElement());
    // As a screen does, hand the choice back.
    onEvent = [this, &control](ItemId, ItemEvent event, void* data) {
      if (event != Activated) return;
      chosen.push_back(*static_cast<int32_t*>(data));
      control.SetText(Index(chosen.back()));
    };
    return control;
  }

  static std::vector<CListBoxItem*> Entries(const CListBox& list) {
    return WidgetsIn<CListBoxItem>(&list.GetElement());
  }
  // The box's list while it is open, or null.
  static CListBox* Popup(const COptionBox& box) {
    const auto shown = WidgetsIn<CListBox>(&box.GetElement());
    return shown.empty() ? nullptr : shown.front();
  }
  static CElement& DropButton(const COptionBox& box) {
    return WidgetsIn<CButton>(&box.GetElement()).at(0)->GetElement();
  }

  static std::vector<int> Lit(const CListBox& list) {
    std::vector<int> lit;
    const auto entries = Entries(list);
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i]->GetElement().GetFillColor() == kBlue) lit.push_back(static_cast<int>(i));
    }
    return lit;
  }

  static bool Shows(const CListBox* list, int index) {
    return list && list->GetElement().GetBounds().Contains(Entries(*list).at(index)->GetElement().GetBounds());
  }
  static bool Shows(const CListBox& list, int index) { return Shows(&list, index); }

  std::vector<int> chosen;
};

TEST(EntryText, APrefixIsNeverReadPastTheEndOfItsText) {
  const std::pair<std::u16string, std::optional<std::u16string>> cases[] = {
      {kGreenOnBlue + u"Safe mode", u"Safe"},
      {kGreenOnBlue + u"On", u"On"},
      {kGreenOnBlue, u""},
      {u"[:C;ff;FF00FF00;FF000080;lower case counts as 0", u""},
      {kGreenOnBlue.substr(0, 24), std::nullopt},
      {u"[:C", std::nullopt},
      {u"A text that is long enough for one", std::nullopt},
  };
  for (const auto& [text, words] : cases) {
    const std::optional<ColorPrefix> prefix = ParseColorPrefix(text.c_str());
    EXPECT_TRUE(prefix ? words == prefix->text && prefix->textColor == kGreen && prefix->fillColor == kBlue : !words);
  }
  EXPECT_FALSE(ParseColorPrefix(nullptr));
  EXPECT_FALSE(IsEntryTag(nullptr));
}

TEST_F(Choices, KeysMoveOneHighlightAndKeepItInView) {
  CListBox& list = AddChoice<CListBox>(Numbered(25));
  EXPECT_EQ(list.GetElement().GetHeight(), 10 * Entries(list)[0]->GetElement().GetHeight() + 8);
  const std::pair<host::Key, int> steps[] = {{SCAN_UP, 0},      {SCAN_DOWN, 1}, {SCAN_PAGE_DOWN, 19}, {SCAN_DOWN, 20},
                                             {SCAN_PAGE_UP, 1}, {SCAN_END, 24}, {SCAN_DOWN, 24},      {u'+', 0},
                                             {u'-', 24},        {u'-', 23},     {SCAN_HOME, 0}};
  for (const auto& [key, index] : steps) {
    Press(key);
    EXPECT_EQ(Lit(list), std::vector{index});
    EXPECT_TRUE(Shows(list, index)) << index;
  }
  Press(host::kEnter);
  EXPECT_EQ(chosen, (std::vector{0, 24, 23, 0}));

  TakeEvents();
  Press(SCAN_DOWN);
  Press(SCAN_ESC);
  EXPECT_EQ(TakeEvents(), (std::vector<RaisedEvent>{{1, Cancelled}}));
  EXPECT_EQ(Lit(list), std::vector{0});
  Press(SCAN_DOWN);
  EXPECT_EQ(Lit(list), std::vector{2});
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(Choices, AShorterValueLeavesNothingOfTheLongerOne) {
  Texts texts = Numbered(25);
  texts[0] = kGreenOnBlue + u"Safe";
  CListBox& list = AddChoice<CListBox>(texts, 24, {{Attr::FitRows, false}, {Attr::Height, 200}});
  EXPECT_TRUE(Shows(list, 24));
  EXPECT_EQ(Lit(list), (std::vector{0, 24}));

  list.SetValue(Options(Numbered(2)));
  EXPECT_EQ(list.GetElement().GetHeight(), 208);
  EXPECT_EQ(Lit(list), std::vector{1});
  EXPECT_TRUE(Shows(list, 0));
  Click({100, 200});
  list.SetText(Index(0xFFFF));
  Press(host::kEnter);
  Click(Entries(list)[0]->GetElement());
  EXPECT_EQ(chosen, (std::vector{1, 0}));

  list.SetValue(OptionList());
  for (const host::Key key :
       std::initializer_list<host::Key>{SCAN_DOWN, SCAN_PAGE_DOWN, u'+', host::kEnter, SCAN_ESC}) {
    Press(key);
  }
  EXPECT_EQ(chosen.size(), 2);
}

TEST_F(Choices, InADialogAChoiceEndsTheLoop) {
  CListBox& list = AddChoice<CListBox>(Numbered(3), 0, {{Attr::CancelOnClickElsewhere, true}});
  RunInLoop([] {
    gModalDialogActive = true;
    App().RunModal();
    gModalDialogActive = false;
  });
  Click(Entries(list)[2]->GetElement());
  EXPECT_FALSE(gModalDialogActive);
  EXPECT_TRUE(gListSelectMade);
  EXPECT_EQ(gListSelectIndex, 2);
  EXPECT_TRUE(TakeEvents().empty());

  Click({900, 700});
  EXPECT_EQ(TakeEvents(), (std::vector<RaisedEvent>{{1, Cancelled}}));
}

TEST_F(Choices, AListItemIsActivatedLikeAButton) {
  CListItem& item = Add<CListItem>({.text = TextData(u"Fan curve")});
  EXPECT_EQ(item.GetElement().GetWidth(), Content().GetWidth());
  Click(item.GetElement());
  App().SetFocus(item.GetElement());
  Press(host::kEnter);
  EXPECT_EQ(TakeEvents(), (std::vector<RaisedEvent>{{1, Activated}, {1, Activated}}));
}

TEST_F(Choices, AnOptionBoxChoosesWithEnterAndKeepsItsValueOnEsc) {
  COptionBox& box = AddChoice<COptionBox>(Numbered(14), 12);
  Press(host::kEnter);
  ASSERT_TRUE(!gPageSlideDone && Shows(Popup(box), 12));
  EXPECT_GT(Popup(box)->GetElement().GetY(), 0);
  Press(SCAN_UP);
  Press(host::kEnter);
  EXPECT_TRUE(!Popup(box) && gPageSlideDone);
  EXPECT_EQ(TextsIn(box.GetChildHost()), Texts{u"Option L"});

  for (const host::Key leave : {SCAN_ESC, SCAN_LEFT}) {
    Press(host::kEnter);
    Press(SCAN_HOME);
    Press(leave);
    EXPECT_FALSE(Popup(box));
  }
  Type(u"+++--");
  EXPECT_EQ(chosen, (std::vector{11, 12, 13, 0, 13, 12}));
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(Choices, AnOptionBoxOnTheLowestRowOpensUpwardAndWorksByPointer) {
  COptionBox& box = AddChoice<COptionBox>(Numbered(14), 0, {{Attr::Y, 720}});
  Click(DropButton(box));
  ASSERT_TRUE(Popup(box));
  const CElement& popup = Popup(box)->GetElement();
  EXPECT_EQ(popup.GetBounds().bottom, 720 - 6);
  Click({900, 100});
  EXPECT_FALSE(Popup(box));

  Click(box.GetElement());
  const ScreenPoint middle = CentreOf(popup);
  Drag(middle, {middle.x, middle.y - 100}, 10);
  ASSERT_TRUE(Shows(Popup(box), 13));
  Click(Entries(*Popup(box))[13]->GetElement());
  EXPECT_FALSE(Popup(box));
  EXPECT_EQ(chosen, std::vector{13});
}

TEST_F(Choices, TheLookOfAnOptionLastsOnlyWhileItIsShown) {
  COptionBox& box = AddChoice<COptionBox>({kGreenOnBlue + u"Safe", u"Fast", u"[:C,00,FF00FF00,FF000080]x"});
  const auto shows = [&](std::u16string_view text, gfx::Color color) {
    const auto& shown = static_cast<const CTextWidget&>(*box.GetChildHost()->GetDelegate());
    return shown.GetText() == text && shown.GetElement().GetColor() == color;
  };
  const auto isStatus = [&] { return !box.GetElement().GetBorder() && WidgetsIn<CButton>(&box.GetElement()).empty(); };
  EXPECT_TRUE(shows(u"Safe", kGreen) && box.faceColor == kBlue);
  box.SetText(Index(2));
  EXPECT_TRUE(shows(u"", kGreen));
  box.SetText(Index(1));
  box.SetText(Index(0xFFFF));
  EXPECT_TRUE(shows(u"Fast", theme::kText) && box.faceColor == theme::unstyled::kFace);

  box.SetValue(Options({u"Off", u"On", u"[:S,05,R,---]Fault found"}));
  box.SetText(Index(0));
  EXPECT_TRUE(shows(u"Fault", 0xFFFF0037) && isStatus());
  Press(host::kEnter);
  ASSERT_TRUE(Popup(box));
  EXPECT_EQ(Entries(*Popup(box)).size(), 2);
  Press(SCAN_ESC);
  for (const Texts& texts : {Texts{u"Off", u"On"}, Texts{u"Off", u"On", u"[:N,05,R,---]Fault"}}) {
    box.SetValue(Options(texts));
    box.SetText(Index(1));
    EXPECT_TRUE(shows(u"On", theme::kText) && !isStatus());
  }
  Type(u"+");
  EXPECT_EQ(chosen, std::vector{0});
}

TEST_F(Choices, ACallbackMayDestroyItsControl) {
  const auto destroyOnEvent = [this](CControl& control) {
    onEvent = [&control](ItemId, ItemEvent, void*) { control.GetElement().RemoveFromParent(); };
  };
  const std::function<void()> ways[] = {[&] { Type(u"+"); }, [&] { Press(host::kEnter); }, [&] { Click({100, 85}); }};
  for (const auto& choose : ways) {
    destroyOnEvent(AddChoice<CListBox>(Numbered(3)));
    choose();
    COptionBox& box = AddChoice<COptionBox>(Numbered(3));
    destroyOnEvent(box);
    Press(host::kEnter);
    choose();
    EXPECT_EQ(TakeEvents().size(), 2);
  }
  destroyOnEvent(AddChoice<CListBox>(Numbered(3)));
  Press(SCAN_ESC);

  COptionBox& open = AddChoice<COptionBox>(Numbered(3));
  Press(host::kEnter);
  open.GetElement().RemoveFromParent();
  EXPECT_TRUE(gPageSlideDone);
}

}  // namespace
