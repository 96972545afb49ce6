// Every control in the screens' styles, on a few sheets. After a change of the theme: `make references`, and look.
#include <random>

#include "gui/controls/choices/check_box.h"
#include "gui/controls/containers/page_container.h"
#include "gui/controls/graphs/fan_curve_graph.h"
#include "gui/controls/graphs/gauge.h"
#include "screens/core/styles.h"
#include "screens/core/widgets.h"
#include "tests/host/support/controls_fixture.h"

namespace {

struct Specimen {
  const CHAR16* name;
  ItemType type;
  std::function<ControlSetup()> setup;
  std::function<void(CControl&)> finish = {};
};

std::vector<ATTRIBUTE_RECORD> Styled(AttributeList base, std::initializer_list<ATTRIBUTE_RECORD> own = {}) {
  std::vector<ATTRIBUTE_RECORD> attributes(base.begin(), base.end());
  attributes.insert(attributes.end(), own);
  return attributes;
}

Specimen WithText(const CHAR16* name, ItemType type, std::vector<ATTRIBUTE_RECORD> attributes, const CHAR16* text) {
  return {name, type, [=] { return ControlSetup{.attributes = attributes, .text = TextData(text)}; }};
}

template <class T>
Specimen WithValue(
    const CHAR16* name, ItemType type, std::vector<ATTRIBUTE_RECORD> attributes, ValueKind kind, T value,
    std::function<ControlValue()> limits = [] { return ControlValue{}; }) {
  return {name, type, [=] { return ControlSetup{attributes, kind, ValueData(value), limits()}; }};
}

Specimen Field(const CHAR16* name, ItemType type, AttributeList style, ValueKind kind, const CHAR16* text) {
  return {name, type, [=] { return ControlSetup{Styled(style), kind, TextData(text), TextLimits{0, 20}}; }};
}

ControlValue Speeds() { return Options({u"Auto", u"Silent", u"Standard", u"Turbo", u"Full Speed"}); }
ControlValue Percent() { return NumberRange{10, 200, 5}; }

constexpr EFI_TIME kMoment{.Year = 2024, .Month = 2, .Day = 29, .Hour = 9, .Minute = 41, .Second = 7};

const Specimen kOptionBox = WithValue(u"Option box", ItemType::OptionBox, Styled(style::kOptionBox),
                                      ValueKind::OptionText, uint16_t{2}, Speeds);
const Specimen kDate = WithValue(u"Date", ItemType::DatePicker, Styled(style::kDatePicker), ValueKind::Date, kMoment);
const Specimen kTime = WithValue(u"Time", ItemType::TimePicker, Styled(style::kTimePicker), ValueKind::Time, kMoment);
const Specimen kListBox =
    WithValue(u"List box", ItemType::ListBox, Styled(style::kListBox), ValueKind::OptionText, uint16_t{1}, Speeds);

const Specimen kInputs[] = {
    WithText(u"Button", ItemType::Button, Styled(style::kButton), u"Save"),
    WithText(u"Link", ItemType::Button, Styled(style::Link(kImageSearch, kImageSearchLit)), u"Search (F9)"),
    WithText(u"Icon button", ItemType::IconButton,
             Styled(style::Link(kImageFavourite, kImageFavouriteLit), {{Attr::FaceAutoSize, false},
                                                                       {Attr::Width, 200},
                                                                       {Attr::IndicatorImage, kImageRemove},
                                                                       {Attr::IndicatorImageHover, kImageRemoveLit}}),
             u"Memory Profile"),
    WithValue(u"Switch, on", ItemType::ToggleSwitch, Styled(style::kSwitch), ValueKind::Flag, uint8_t{1}),
    WithValue(u"Switch, off", ItemType::ToggleSwitch, Styled(style::kSwitch), ValueKind::Flag, uint8_t{0}),
    WithText(u"Check box", ItemType::CheckBox, Styled(style::kCheckBox), u""),
    {u"Ticked", ItemType::CheckBox, [] { return ControlSetup{Styled(style::kCheckBox)}; },
     [](CControl& box) { static_cast<CCheckBox&>(box).SetTicked(true); }},
    kOptionBox,
    WithValue(u"Number", ItemType::EditBox, Styled(style::kEditBox), ValueKind::UInt8, uint8_t{45}, Percent),
    Field(u"Text", ItemType::EditBox, style::kEditBox, ValueKind::Text, u"Workshop"),
    Field(u"Password", ItemType::EditBox, style::kEditBox, ValueKind::Password, u"secret"),
    Field(u"Text input", ItemType::TextInput, style::kTextInput, ValueKind::Text, u"Notes"),
    kDate,
    kTime,
};

void Sample(CControl& gauge) {
  for (int x = 0; x < 200; ++x) static_cast<CGauge&>(gauge).AddSample(35 + std::abs(x % 60 - 30));
}

constexpr GaugeSetup kHistory{.samples = {0, 100}};

const Specimen kDisplays[] = {
    WithText(u"Title", ItemType::Label, Styled(style::kTitleText, {{Attr::Width, 200}}), u"Hardware Monitor"),
    WithText(u"Help", ItemType::Label, Styled(style::kMutedText, {{Attr::Width, 200}}),
             u"Chooses how the fan follows the temperature of the processor."),
    WithText(u"Separator", ItemType::Separator, Styled(style::kSeparator, {{Attr::Width, 200}, {Attr::Y, 1}}), u""),
    WithValue(u"Bar", ItemType::ValueBar, Styled(style::kValueBar), ValueKind::UInt32, uint32_t{60}),
    WithText(u"Spinner", ItemType::Spinner, {{Attr::Width, 32}, {Attr::Height, 32}}, u""),
    WithText(u"Picture", ItemType::Image, {{Attr::Width, 104}, {Attr::Height, 104}, {Attr::Image, kImageDownload}},
             u""),
    WithText(u"Picture with text", ItemType::ImageText,
             {{Attr::Width, 83},
              {Attr::Height, 26},
              {Attr::Image, kImageWideTile},
              {Attr::TextColor, theme::kText},
              {Attr::FontSize, theme::kBodySize}},
             u"P1"),
    WithText(u"Carousel", ItemType::IconCarousel,
             {{Attr::Width, 104}, {Attr::Height, 104}, {Attr::Image, kImagePresetOptimal}}, u""),
    WithText(u"Clock", ItemType::Clock, Styled(style::kClock, {{Attr::Width, 220}, {Attr::Height, 44}}), u""),
    {u"Gauge", ItemType::Gauge,
     [] {
       return ControlSetup{{{Attr::Width, 200}, {Attr::Height, 80}, {Attr::GaugeSetup, &kHistory}}};
     },
     Sample},
    WithValue(u"Dial", ItemType::ScaleSlider,
              {{Attr::Width, 200},
               {Attr::Height, 200},
               {Attr::StartAngle, 135},
               {Attr::EndAngle, 405},
               {Attr::DialImage, kImageDial},
               {Attr::NeedleImage, kImageNeedle}},
              ValueKind::UInt16, uint16_t{500}),
    kListBox,
};

class Gallery : public ControlsTest {
 protected:
  static constexpr int kCellWidth = 230;
  static constexpr int kNameWidth = 104;
  static constexpr ScreenPoint kAway{1020, 764};

  Gallery() {
    Content().SetFillColor(theme::kSurface);
    MoveTo(kAway);
  }

  CControl& Show(const Specimen& specimen, ScreenPoint place, ControlState state = ControlState::Normal,
                 CElement& parent = Content()) {
    CControl& control = *ControlOf(CreateItemWidget(specimen.type, parent));
    ControlSetup setup = specimen.setup();
    setup.state = state;
    setup.focusable = specimen.type != ItemType::Label;
    Bind(control, std::move(setup));
    control.GetElement().SetPosition(place.x, place.y);
    if (specimen.finish) specimen.finish(control);
    return control;
  }

  void Caption(const CHAR16* text, ScreenPoint place) {
    Show(WithText(text, ItemType::Label, Styled(style::kSmallText, {{Attr::Width, kNameWidth}}), text), place);
  }

  // Only one control has the focus or the pointer at a time, so each cell is photographed by itself.
  void Keep(const gfx::IntRect& cell) { kept_.emplace_back(cell, CaptureScreen(cell)); }

  gfx::Bitmap Sheet(int height) {
    MoveTo(kAway);
    gfx::Bitmap sheet = CaptureScreen({0, 0, kDesignWidth, height});
    for (const auto& [cell, picture] : kept_) {
      for (int y = 0; y < picture.Height(); ++y) {
        std::copy_n(picture.Row(y), picture.Width(), sheet.Row(cell.top + y) + cell.left);
      }
    }
    return sheet;
  }

 private:
  std::vector<std::pair<gfx::IntRect, gfx::Bitmap>> kept_;
};

TEST_F(Gallery, InputsInEachLook) {
  constexpr int kCellHeight = 44;
  const CHAR16* const looks[] = {u"Normal", u"Focused", u"Hovered", u"Disabled"};
  const auto left = [](int column) { return kNameWidth + column * kCellWidth; };
  for (int column = 0; column < 4; ++column) Caption(looks[column], {left(column), 12});

  int top = 36;
  for (const Specimen& specimen : kInputs) {
    const auto cell = [&](int column) { return gfx::IntRect{left(column), top, left(column + 1), top + kCellHeight}; };
    Caption(specimen.name, {12, top + 6});
    Show(specimen, {left(0), top});
    Show(specimen, {left(3), top}, ControlState::Disabled);
    App().SetFocus(Show(specimen, {left(1), top}).GetElement());
    Keep(cell(1));
    const CElement& hovered = Show(specimen, {left(2), top}).GetElement();
    MoveTo({left(2) + hovered.GetWidth() * 3 / 4, top + hovered.GetHeight() - 3});
    Keep(cell(2));
    top += kCellHeight;
  }
  EXPECT_TRUE(MatchesReference(Sheet(top), "gallery-inputs"));
}

TEST_F(Gallery, InputsOpened) {
  constexpr int kHeight = 220;
  int left = 12;
  for (const Specimen* specimen : {&kOptionBox, &kDate, &kTime}) {
    App().SetFocus(Show(*specimen, {left, 12}).GetElement());
    Press(host::kEnter);
    Keep({left, 0, left + kCellWidth, kHeight});
    Press(SCAN_ESC);
    left += kCellWidth;
  }
  EXPECT_TRUE(MatchesReference(Sheet(kHeight), "gallery-opened"));
}

TEST_F(Gallery, Displays) {
  constexpr int kColumns = 4, kRowTops[] = {12, 112, 262, 500};
  for (size_t i = 0; i < std::size(kDisplays); ++i) {
    const ScreenPoint place{static_cast<int>(12 + i % kColumns * 250), kRowTops[i / kColumns]};
    Caption(kDisplays[i].name, place);
    Show(kDisplays[i], {place.x, place.y + 24});
  }
  RunFor(200ms);  // for the clock's first tick
  EXPECT_TRUE(MatchesReference(Sheet(std::end(kRowTops)[-1]), "gallery-displays"));
}

// The sanitizers are the judge, and so is a repaint from scratch.
TEST_F(Gallery, StandsRandomKeysAndClicksWhileCallbacksDestroyControls) {
  const host::Key keys[] = {SCAN_UP,        SCAN_DOWN, SCAN_LEFT,   SCAN_RIGHT,   SCAN_HOME,    SCAN_END, SCAN_PAGE_UP,
                            SCAN_PAGE_DOWN, SCAN_ESC,  SCAN_DELETE, host::kEnter, host::kEnter, u'\t',    u'\b',
                            u'+',           u'-',      u' ',        u'7',         u'x'};
  const PointerState buttons[] = {PointerState::LeftButton, PointerState::LeftButton, PointerState::WheelUp,
                                  PointerState::WheelDown};
  std::mt19937 random(1);
  const auto pick = [&](const auto& choices) -> const auto& { return choices[random() % std::size(choices)]; };
  const auto anywhere = [&] { return ScreenPoint{static_cast<int>(random() % 500), static_cast<int>(random() % 420)}; };

  std::map<ItemId, WeakRef<CElement>> controls;
  onEvent = [&](ItemId item, ItemEvent event, void*) {
    if (event == ItemEvent::Activated && random() % 8 == 0 && controls[item]) controls[item]->RemoveFromParent();
  };
  for (int round = 0; round < 6; ++round) {
    const auto container = [&](ItemType type, const gfx::IntRect& place, CElement& parent) -> CControl& {
      CControl& control = *ControlOf(CreateItemWidget(type, parent));
      Bind(control,
           {.attributes = {{Attr::X, place.left}, {Attr::Width, place.Width()}, {Attr::Height, place.Height()}},
            .focusable = false});
      return control;
    };
    CControl& page = container(ItemType::Page, {0, 0, 500, 420}, Content());
    const auto fill = [&](std::span<const Specimen> specimens, int left) {
      CControl& list = container(ItemType::VerticalList, {left, 0, left + 250, 400}, *page.GetChildHost());
      for (const Specimen& specimen : specimens) {
        CControl& control = Show(specimen, {0, 0}, ControlState::Normal, *list.GetChildHost());
        controls[control.GetId()] = &control.GetElement();
      }
    };
    fill(kInputs, 0);
    fill(kDisplays, 250);

    for (int step = 0; step < 400; ++step) {
      switch (random() % 8) {
        case 0: Drag(anywhere(), anywhere(), 2); break;
        case 1:
        case 2: Click(anywhere(), pick(buttons)); break;
        default: Press(pick(keys));
      }
    }
    EXPECT_TRUE(MatchesFullRepaint()) << "round " << round;
    page.GetElement().RemoveFromParent();
  }
}

}  // namespace
