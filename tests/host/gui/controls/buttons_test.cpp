// What can be pressed: the button, the switch, the check box and the clock; and the image that some of them are.
#include "gui/controls/buttons/button.h"
#include "gui/controls/choices/check_box.h"
#include "gui/controls/choices/toggle_switch.h"
#include "gui/controls/display/clock.h"
#include "gui/display/screen_metrics.h"
#include "gui/images/image_cache.h"
#include "image_ids.h"
#include "tests/host/support/controls_fixture.h"

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using enum ItemEvent;
using Attributes = std::vector<ATTRIBUTE_RECORD>;

// Outside the place that AddPlaced gives its controls, x 20 to 190 and y 20 to 56.
constexpr ScreenPoint kElsewhere{900, 700};
// Any two pictures will do.
constexpr uint16_t kFirst = kImageSwitchOn, kSecond = kImageSwitchOff;

// Replaces the firmware's clock service to play a chip that fails.
EFI_STATUS EFIAPI FailToGetTime(EFI_TIME*, void*) { return EFI_DEVICE_ERROR; }

class Buttons : public ControlsTest {
 protected:
  template <class Control>
  Control& AddPlaced(Attributes attributes, ValueKind kind = ValueKind::Text, ItemData text = TextData(u"Ok")) {
    // The place goes in front, so an attribute from the caller comes later and wins: the clock
    // test below passes a height of 72 and gets it instead of 36.
    attributes.insert(attributes.begin(), {{Attr::X, 20}, {Attr::Y, 20}, {Attr::Width, 170}, {Attr::Height, 36}});
    return Add<Control>({.attributes = attributes, .kind = kind, .text = std::move(text)});
  }

  // Empties the event list and drops the item ids, for tests with a single control.
  std::vector<ItemEvent> TakeCodes() {
    std::vector<ItemEvent> codes;
    for (const RaisedEvent& raised : TakeEvents()) codes.push_back(raised.event);
    return codes;
  }

  // The index of the picture that an element draws; 0 for none.
  static uint16_t PictureOn(const CElement* element) {
    if (!element->GetDrawImage()) return 0;
    // Whatever is not kFirst counts as kSecond, so tests may use just these two pictures.
    return element->GetImage() == CImageCache::GetInstance().GetByFileGuid(kGuiImageSetGuid, kFirst) ? kFirst : kSecond;
  }

  static void SetClock(EFI_TIME time) { ASSERT_EQ(gRT->SetTime(&time), EFI_SUCCESS); }
};

TEST_F(Buttons, ReportHoverFocusAndActivation) {
  CButton& button = AddPlaced<CButton>({{Attr::ReportHover, true}});
  MoveTo(CentreOf(button.GetElement()));
  App().SetFocus(button.GetElement());
  Press(host::kEnter);
  App().ClearFocusGroups();
  EXPECT_EQ(TakeCodes(), (std::vector{HoverIn, FocusIn, HoverOut, Activated, HoverOut, FocusOut}));

  button.SetState(ControlState::Disabled);
  // A disabled button must raise nothing, neither for the pointer arriving nor for the press.
  Click(button.GetElement());
  EXPECT_TRUE(TakeCodes().empty());
}

TEST_F(Buttons, OneThatActivatesOnFocusDoesSoOncePerClick) {
  CButton& other = Add<CButton>({});
  CButton& tab = AddPlaced<CButton>({{Attr::ActivateOnFocus, true}});
  App().SetFocus(other.GetElement());
  // Forgets the events that focusing the other button raised.
  TakeEvents();
  Click(tab.GetElement());
  // The click first moves the focus, which already activates the tab; the press itself must not do
  // it again.
  EXPECT_EQ(TakeEvents(), (std::vector<RaisedEvent>{{1, FocusOut}, {2, Activated}}));
}

TEST_F(Buttons, OneThatIsNotFocusableMustBeMadeClickable) {
  for (const bool clickable : {false, true}) {
    CButton& button = AddPlaced<CButton>({{Attr::ClickableUnfocusable, clickable}});
    button.SetFocusable(false);
    Click(button.GetElement());
    // The flag is compared as a number: no event without the attribute, exactly one with it.
    EXPECT_EQ(TakeCodes().size(), clickable);
  }
}

TEST_F(Buttons, MakeRoomForIconAndLabel) {
  const auto withIcon = [this](IconLayout layout) -> CButton& {
    return AddPlaced<CButton>(
        {{Attr::IconLayout, layout}, {Attr::FaceAutoSize, true}, {Attr::IconSize, 24}, {Attr::Icon, kFirst}});
  };
  for (const IconLayout layout : {IconLayout::Left, IconLayout::Right, IconLayout::Above}) {
    CButton& button = withIcon(layout);
    const gfx::IntRect whole = button.GetElement().GetBounds(), label = button.GetTextWidget().GetElement().GetBounds();
    const gfx::IntRect icon = button.GetContentElement().GetFirstChild()->GetBounds();
    EXPECT_TRUE(whole.Contains(label) && whole.Contains(icon) && !icon.Intersects(label));
    // True on both sides for Left and false on both for Right and Above, where the icon is not
    // left of the label.
    EXPECT_EQ(icon.right <= label.left, layout == IconLayout::Left);
    EXPECT_EQ(whole.Width(), layout == IconLayout::Above ? 200 : 24 + label.Width() + 9);
    EXPECT_EQ(PictureOn(button.GetContentElement().GetFirstChild()), kFirst);
  }
}

TEST_F(Buttons, GrowToAWrappedLabel) {
  CButton& button = AddPlaced<CButton>({{Attr::MultiLineLabel, true}, {Attr::AutoHeight, true}}, ValueKind::Text,
                                       TextData(u"A label of so many words that it takes several lines"));
  const int32_t label = button.GetTextWidget().GetElement().GetHeight();
  // Well above the 36 that AddPlaced asks for, so the label has really wrapped.
  EXPECT_GT(label, 60);
  EXPECT_EQ(button.GetElement().GetHeight(), label + 4);

  // With this kind the button must ignore the text it is handed.
  button.SetValueKind(ValueKind::None);
  button.SetText(TextData(u"no text of this kind"));
  EXPECT_TRUE(button.GetTextWidget().GetText().empty());
}

TEST_F(Buttons, ShowAPictureOrElseAFillForEachLook) {
  CButton& button = AddPlaced<CButton>({{Attr::FillColor, theme::kPanel},
                                        {Attr::FillColorFocused, theme::kAccent},
                                        {Attr::FillColorDisabled, gfx::kBlack},
                                        {Attr::ImageHover, kFirst}});
  CElement& element = button.GetElement();
  MoveTo(CentreOf(element));
  EXPECT_EQ(PictureOn(button.GetChildHost()), kFirst);
  MoveTo(kElsewhere);
  EXPECT_EQ(PictureOn(button.GetChildHost()), 0);

  // From here each look covers the one before: the focus fill replaces the faint highlight, and
  // the disabled fill replaces the focus fill although the button keeps the focus.
  element.SetHighlighted(true);
  button.UpdateHighlight();
  // The highlight is nearly transparent, with an alpha of 0x14 out of 0xFF.
  EXPECT_EQ(element.GetFillColor(), 0x141CECFE);
  App().SetFocus(element);
  EXPECT_EQ(element.GetFillColor(), theme::kAccent);
  button.SetGreyedLook(true);
  button.UpdateStateColors();
  EXPECT_EQ(element.GetFillColor(), gfx::kBlack);
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(Buttons, AnImageLosesItsHoverPictureWhenThePointerLeaves) {
  CImage& image = AddPlaced<CImage>({{Attr::Image, kFirst}, {Attr::ImageHover, kSecond}});
  const auto capture = [&] { return CaptureScreen(image.GetElement().GetBounds()); };
  const gfx::Bitmap before = capture();
  MoveTo(CentreOf(image.GetElement()));
  // The hover picture is an element of its own, next to the normal one.
  EXPECT_EQ(PictureOn(image.GetChildHost()->GetNextSibling()), kSecond);
  MoveTo(kElsewhere);
  // Compares pixels rather than elements, so a hover picture left on the display would be noticed
  // too.
  EXPECT_TRUE(SamePixels(before, capture()));
}

TEST_F(Buttons, ASwitchAsksForTheOtherPositionAndWaitsForIt) {
  CToggleSwitch& toggle = AddPlaced<CToggleSwitch>({{Attr::SwitchOn, kFirst}, {Attr::SwitchOff, kSecond}},
                                                   ValueKind::Flag, ValueData(true));
  std::vector<int32_t> wishes;
  onEvent = [&](ItemId, ItemEvent event, void* data) {
    // The data of Activated points to the wanted position, which is copied here, during the call.
    if (event == Activated) wishes.push_back(*static_cast<int32_t*>(data));
  };
  // The control spans x 20 to 190, so these are a point near each end and the exact middle.
  const ScreenPoint left{40, 38}, middle{105, 38}, right{170, 38};
  for (const ScreenPoint point : {left, middle, right}) Click(point);
  // Three clicks give a single wish, as only one of the points asks for the other position. Nobody
  // answers it, so the switch goes on showing kFirst.
  EXPECT_EQ(wishes, std::vector{0});
  EXPECT_EQ(PictureOn(toggle.GetChildHost()), kFirst);

  // It is hovered and focused, and has no faces for that.
  App().SetFocus(toggle.GetElement());
  // The owner grants the wish by setting the value, and the picture follows.
  toggle.SetText(ValueData(false));
  toggle.SetState(ControlState::Normal);
  EXPECT_EQ(PictureOn(toggle.GetChildHost()), kSecond);
  for (const ScreenPoint point : {left, middle, right}) Click(point);
  Press(host::kEnter);
  // Enter adds the second 1. It is not a 0, because the first wish for 1 has not been answered
  // either.
  EXPECT_EQ(wishes, (std::vector{0, 1, 1}));
}

TEST_F(Buttons, ACheckBoxShowsTheTickThatItsOwnerSets) {
  CCheckBox& box = AddPlaced<CCheckBox>({{Attr::ImageHover, kFirst}, {Attr::ImageFocused, kSecond}});
  // Reads the two pictures of the box in sibling order, with 0 for a place that draws nothing.
  const auto layers = [&] {
    return std::pair<int, int>(PictureOn(box.GetChildHost()), PictureOn(box.GetChildHost()->GetNextSibling()));
  };
  App().SetFocus(box.GetElement());
  Press(host::kEnter);
  EXPECT_EQ(TakeCodes(), std::vector{Activated});
  // Enter reported the activation but set no tick: the first place holds the focus picture.
  EXPECT_EQ(layers(), (std::pair<int, int>(kSecond, 0)));

  box.SetTicked(true);
  // The picture given as ImageHover serves as the tick. It takes the first place and the focus
  // picture moves to the next.
  EXPECT_EQ(layers(), (std::pair<int, int>(kFirst, kSecond)));
  box.SetState(ControlState::Disabled);
  // Disabling takes away the focus picture but leaves the tick.
  EXPECT_EQ(layers(), (std::pair<int, int>(kFirst, 0)));
  Click(box.GetElement());
  EXPECT_TRUE(TakeCodes().empty());
}

TEST_F(Buttons, TheClockRollsOverMidnightAndOutlastsAFailingChip) {
  // Two seconds before midnight on 28 February of a leap year, so the date has to become the 29th
  // and not 1 March.
  SetClock({.Year = 2028, .Month = 2, .Day = 28, .Hour = 23, .Minute = 59, .Second = 58});
  CClock& clock = AddPlaced<CClock>({});
  const auto shown = [&] { return TextsIn(&clock.GetElement()); };  // the time, the date, the weekday
  RunFor(300ms);
  EXPECT_THAT(shown(), ElementsAre(u"23:59", u"02/28/2028", u"Monday"));
  RunFor(2s);
  EXPECT_THAT(shown(), ElementsAre(u"00:00", u"02/29/2028", u"Tuesday"));

  TakeBlits();
  gRT->GetTime = FailToGetTime;
  RunFor(1s);
  EXPECT_THAT(shown(), ElementsAre(u"00:00", u"02/29/2028", u"Tuesday"));
  // With the time unreadable, the clock keeps its last texts and does not even repaint them.
  EXPECT_TRUE(TakeBlits().empty());
}

TEST_F(Buttons, TheClockScalesItsTextsOnce) {
  // Set before the clock is made, so that its texts are laid out at twice the design size.
  gScreenHeight = 2 * kDesignHeight;
  CClock& clock = AddPlaced<CClock>({{Attr::Height, 72}});
  // 18 - 17 + 8 gives 9. The date's 17 is doubled once to 34; doubling it again would move the
  // result.
  EXPECT_EQ(clock.GetChildHost()->GetY(), 72 / 4 - 34 / 2 + 8);  // the date, 17 high, around a quarter down
}

TEST_F(Buttons, ACallbackMayDestroyItsControl) {
  CControl* control = nullptr;
  onEvent = [&](ItemId, ItemEvent event, void*) {
    // Clears the pointer before the control goes, so null afterwards proves that the callback ran.
    // The control is destroyed while its own code is still calling the callback, and that code
    // must not touch its members on return. Other events, such as the hover reports of the first
    // maker, are let through.
    if (event == Activated) std::exchange(control, nullptr)->GetElement().RemoveFromParent();
  };
  const std::function<CControl&()> makers[] = {[&]() -> auto& {return AddPlaced<CButton>({{Attr::ReportHover, true}});
}
, [&]() -> auto& { return AddPlaced<CToggleSwitch>({}, ValueKind::Flag, ValueData(false)); }
, [&]() -> auto& { return AddPlaced<CCheckBox>({}); }
, [&]() -> auto& { return AddPlaced<CClock>({}); }
,
};  // namespace
const std::function<void()> ways[] = {
    [&] {
      // Within the left part of the placed control, where a click asks a switch for on; the switch
      // above is therefore made with off.
      Click({30, 30});
    },
    [&] { App().SetFocus(control->GetElement()), Press(host::kEnter); },
    [&] { control->OnActivate(); },
};
for (const auto& make : makers) {
  for (const auto& activate : ways) {
    // Made anew for every way, since the last activation destroyed the previous one.
    control = &make();
    activate();
    // Gives work that was still pending for the destroyed control a chance to run, and to fail
    // here if it uses it.
    RunFor(200ms);
    ASSERT_EQ(control, nullptr);
  }
}

CClock& clock = AddPlaced<CClock>({});
control = &clock;
// Here the click lands on a button inside the clock, and the callback destroys the clock around
// it, so the inner button goes too while it is handling the click.
Click(WidgetsIn<CButton>(&clock.GetElement()).at(0)->GetElement());
EXPECT_EQ(control, nullptr);
}

}  // namespace
