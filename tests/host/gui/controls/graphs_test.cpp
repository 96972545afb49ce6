/*
 * Checks the display controls and graphs mostly by what reaches the screen: pixel colours, the
 * bounds of everything that is not black, the elements' geometry and a few reference pictures. The
 * fixture lays a black box under the controls so that those bounds have a known background.
 * Simulated time drives ticks, slides and spinning, and handlers in onEvent feed a control or
 * destroy it from inside its own event. The fan curve tests add a graph with five draggable
 * points, whose positions are in pixels and move into the graph's table when they are stored.
 */
#include <set>

#include "gui/controls/buttons/icon_button.h"
#include "gui/controls/display/icon_carousel.h"
#include "gui/controls/display/image_text.h"
#include "gui/controls/display/separator.h"
#include "gui/controls/display/spinner.h"
#include "gui/controls/graphs/fan_curve_graph.h"
#include "gui/controls/graphs/fan_plot.h"
#include "gui/controls/graphs/gauge.h"
#include "gui/controls/graphs/scale_slider.h"
#include "gui/controls/graphs/value_bar.h"
#include "gui/images/image_cache.h"
#include "image_ids.h"
#include "tests/host/support/controls_fixture.h"

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// Puts size and place in front of the attributes that a test adds. Entries such as &setup are
// passed on as pointers, so what they point to must still exist when the control takes its
// attributes.
std::vector<ATTRIBUTE_RECORD> Placed(int x, int y, int width, int height, std::vector<ATTRIBUTE_RECORD> more = {}) {
  more.insert(more.begin(), {{Attr::Width, width}, {Attr::Height, height}, {Attr::X, x}, {Attr::Y, y}});
  return more;
}

// Tests compare the pointer with that of an element, so this relies on the cache giving the same
// bitmap for the same index.
const gfx::Bitmap* Picture(uint16_t index) { return CImageCache::GetInstance().GetByFileGuid(kGuiImageSetGuid, index); }

class GraphsTest : public ControlsTest {
 protected:
  // InkBounds reports what differs from black, so this box has to lie beneath the controls and is
  // added first.
  GraphsTest() { AddBox(Content(), {0, 0, 1024, 768}, gfx::kBlack); }
};

TEST_F(GraphsTest, ASeparatorDrawsItsLineInEveryStyle) {
  auto& separator = Add<CSeparator>({.attributes = Placed(0, 0, 100, 40, {{Attr::TextColor, 0}})});
  CLineWidget& line = *WidgetsIn<CLineWidget>(&separator.GetElement()).at(0);
  const auto show = [&](LineStyle style, Orientation orientation = Orientation::Horizontal) {
    line.style = style;
    line.orientation = orientation;
    // Style and orientation are plain members, and setting them does not repaint anything by
    // itself.
    line.GetElement().Invalidate();
    return CaptureScreen({0, 0, 120, 40});
  };
  // The bar is two pixels thick and starts at the middle of the height of 40. The hairline takes
  // the lower of these two rows, and the vertical one takes the last column of the same box, so it
  // is just two pixels long.
  EXPECT_EQ(InkBounds(show(LineStyle::Bar), gfx::kBlack), (gfx::IntRect{0, 20, 100, 22}));
  EXPECT_EQ(InkBounds(show(LineStyle::Hairline), gfx::kBlack), (gfx::IntRect{0, 21, 100, 22}));
  EXPECT_EQ(InkBounds(show(LineStyle::Hairline, Orientation::Vertical), gfx::kBlack), (gfx::IntRect{99, 20, 100, 22}));
  // A style with no drawing of its own leaves the screen empty.
  EXPECT_TRUE(InkBounds(show(LineStyle{2}), gfx::kBlack).IsEmpty());

  // The numbers are columns of the 100 pixel line. A line that fades to the left is brightest at
  // column 99 and dark at column 0.
  for (const auto& [style, brightest, darkest] : {std::tuple(LineStyle::FadesToLeft, 99, 0),
                                                  {LineStyle::FadesToRight, 0, 99},
                                                  {LineStyle::FadesToBothEnds, 50, 0}}) {
    const gfx::Bitmap shown = show(style);
    EXPECT_GT(gfx::RedOf(shown.At(brightest, 20)), 240);
    EXPECT_LT(gfx::RedOf(shown.At(darkest, 20)), 10);
  }
}

TEST_F(GraphsTest, ABarShowsWholePercentAndNeverWraps) {
  // Two pixels of the width are not part of the scale: 50 of the default 100 in a bar of 202 is
  // half of 200. The percentage is cut to a whole number first, so 1 of 3 gives 33 percent of 300,
  // which is 99 and not 100. Two thousand million times 100 needs more than 32 bits. A width of 1
  // must not go negative, and a value above its scale fills the whole 202.
  const struct {
    int width;
    BarValue value;
    int expected;
  } kCases[] = {{202, {50}, 100}, {302, {1, 3}, 99},          {202, {0}, 0}, {202, {2'000'000'000, 4'000'000'000}, 100},
                {1, {50}, 0},     {202, {UINT32_MAX, 1}, 202}};
  for (const auto& [width, value, expected] : kCases) {
    auto& bar = Add<CValueBar>({.attributes = Placed(0, 0, width, 20), .text = ValueData(value)});
    EXPECT_EQ(bar.GetBar().GetWidth(), expected) << value.value << " of " << value.scale;
  }
  auto& bar = Add<CValueBar>({.attributes = Placed(0, 50, 102, 20, {{Attr::FillColorDisabled, theme::kLine}}),
                              .text = ValueData(uint32_t{25})});
  // The fill starts one pixel in, so 25 percent of 100 pixels covers columns 1 to 25 and column 26
  // is the first of the track.
  EXPECT_EQ(CaptureScreen().At(25, 60), theme::bar::kFill);
  EXPECT_EQ(CaptureScreen().At(26, 60), theme::bar::kTrack);
  bar.SetState(ControlState::Disabled);
  EXPECT_EQ(CaptureScreen().At(25, 60), theme::kLine);
}

TEST_F(GraphsTest, AGaugeTakesSamplesAtItsTicksAndMayBeDestroyedByOne) {
  const GaugeSetup setup{.samples = {0, 100}};
  const auto attributes = Placed(0, 0, 4, 80, {{Attr::GaugeSetup, &setup}, {Attr::RefreshTicks, 2}});
  auto& gauge = Add<CGauge>({.attributes = attributes});
  // Applying the same attributes twice must not start a second series of ticks, which would change
  // the samples counted below.
  gauge.ApplyAttributes(attributes);
  uint16_t reading = 0;
  onEvent = [&](ItemId, ItemEvent, void*) { gauge.AddSample(reading += 10); };
  // Two refresh ticks are 200 ms, so five events bring the readings 10 to 50. The extra 50 ms keep
  // the end clear of the fifth tick. A gauge four pixels wide keeps four samples, so the 10 drops
  // out.
  RunFor(1050ms);
  EXPECT_THAT(gauge.GetSamples(), ElementsAre(20, 30, 40, 50));
  onEvent = nullptr;
  // The newest sample, 50 of 100, reaches halfway up the 80 pixels. Lower samples leave the top
  // edge where it is.
  EXPECT_NEAR(InkBounds(CaptureScreen({0, 0, 4, 80}), gfx::kBlack).top, 40, 1);

  TakeEvents();
  // The first tick removes the gauge, so a second event within this second would mean that its
  // timer outlived it.
  onEvent = [&](ItemId, ItemEvent, void*) { gauge.GetElement().RemoveFromParent(); };
  RunFor(1s);
  EXPECT_THAT(TakeEvents(), ElementsAre(RaisedEvent{1, ItemEvent::Tick}));
}

TEST_F(GraphsTest, AGaugeDrawsTheCurveOfTheProfileInForce) {
  const GaugeSetup setup{.kind = GaugeKind::FanCurve, .samples = {}};
  auto& gauge =
      Add<CGauge>({.attributes = Placed(0, 0, 100, 100, {{Attr::GaugeSetup, &setup}, {Attr::PlotOffsetY, 5}})});
  // A level line makes the curve recognisable by its height alone. Duties are pixels counted from
  // the top, and the plot offset of 5 is added: a level of 10 is drawn at 15.
  const auto level = [](uint32_t y) { return FanCurve{{10, 20, 30, 40, 50}, {y, y, y, y, y}}; };
  FanCurveTable table{};
  table.standard = level(10), table.turbo = level(20), table.silent = level(30), table.fullSpeed = level(40);
  table.manual = level(50);
  // If this point were drawn, the ink would begin near 5 and not at 55.
  table.manual.duties[0] = 0;  // not drawn
  // Pairs a profile number with the row at which its curve should start. Profile 5 has no curve,
  // so nothing is drawn and the empty bounds give 0.
  for (const auto& [profile, top] : {std::pair(0u, 15), {1, 35}, {2, 25}, {3, 55}, {4, 45}, {5, 0}}) {
    table.profile = FanProfile{profile};
    gauge.SetCurveTable(table);
    EXPECT_NEAR(InkBounds(CaptureScreen({0, 0, 100, 100}), gfx::kBlack).top, top, 1) << profile;
  }
}

TEST_F(GraphsTest, ADialReadsItsValueByKind) {
  auto& dial = Add<CScaleSlider>({.attributes = Placed(0, 0, 200, 200, {{Attr::EndAngle, 270}}),
                                  .kind = ValueKind::UInt16,
                                  .text = ValueData(uint16_t{450})});
  // The angles at which its parts are turned: only the needles are.
  const std::function<void(const CElement&, std::set<int32_t>&)> collect = [&](const CElement& element,
                                                                               std::set<int32_t>& angles) {
    // Parts at zero are skipped, so a needle that stands at zero would not be found. Equal angles
    // merge in the set, so a single entry means that whatever is turned agrees.
    if (element.GetRotation() != 0) angles.insert(element.GetRotation());
    for (const CElement& child : element.Children()) collect(child, angles);
  };
  const auto needles = [&] {
    std::set<int32_t> angles;
    collect(dial.GetElement(), angles);
    return angles;
  };
  EXPECT_THAT(needles(), ElementsAre(225));
  EXPECT_THAT(TextsIn(&dial.GetElement()), ElementsAre(u"450"));

  dial.SetValueKind(ValueKind::Int8);
  dial.SetValue(NumberRange{.base = NumberBase::Hex});
  // An Int8 reads just the low byte: 0x64 counts and the 0x77 above it is ignored. The label
  // follows the base of the range and shows 64, although the value is 100 in decimal.
  dial.SetText(ValueData(uint16_t{0x7764}));
  EXPECT_THAT(needles(), ElementsAre(120));
  EXPECT_THAT(TextsIn(&dial.GetElement()), ElementsAre(u"64"));

  Add<CScaleSlider>({.attributes = Placed(200, 0, 200, 200)});  // a scale without a sweep
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(GraphsTest, ASpinnerStaysInsideItsSeries) {
  auto& spinner = Add<CSpinner>({.attributes = Placed(0, 0, 24, 24)});
  spinner.SetSpeed(SpinnerSpeed::Slow);
  spinner.SetSpeed(SpinnerSpeed::Crawling);
  spinner.SetSpeed(SpinnerSpeed{6});
  spinner.SetRunning(true);
  RunFor(4250ms);
  // Another second passes after the stop, and the picture has to be the one at which it stopped.
  spinner.SetRunning(false);
  RunFor(1s);
  EXPECT_EQ(spinner.GetShownImage(), 1854 - 8);
  const gfx::Bitmap turning = CaptureScreen({0, 0, 24, 24});

  spinner.SetSpeed(SpinnerSpeed::Fast);
  // The first entry is taken before the spinner runs. The picture left over from the slow series
  // is 1846, outside the six expected here, so the change of speed itself has to move into the new
  // series.
  std::set<uint16_t> shown{spinner.GetShownImage()};
  spinner.SetRunning(true);
  // Steps of 10 ms sample the pictures closely enough to catch each of the six, as well as a stray
  // one at the turn of the series.
  for (int step = 0; step < 40; ++step) {
    RunFor(10ms);
    shown.insert(spinner.GetShownImage());
  }
  EXPECT_THAT(shown, ElementsAre(1839, 1840, 1841, 1842, 1843, 1844));

  spinner.SetRunning(false);
  spinner.SetStillImage(kImageFanStopped);
  EXPECT_EQ(spinner.GetShownImage(), kImageFanStopped);
  EXPECT_FALSE(SamePixels(CaptureScreen({0, 0, 24, 24}), turning));
}

TEST_F(GraphsTest, ACaptionIsCentredUnlessItIsPlaced) {
  auto& centred = Add<CImageText>({.attributes = Placed(0, 0, 100, 40), .text = TextData(u"SATA")});
  const CElement& caption = WidgetsIn<CTextWidget>(&centred.GetElement()).at(0)->GetElement();
  // The centre used is two pixels left of the middle of the 100 pixels, and the height is centred
  // exactly.
  EXPECT_EQ(caption.GetX(), 48 - caption.GetWidth() / 2);
  EXPECT_EQ(caption.GetY(), 20 - caption.GetHeight() / 2);
  centred.SetText({});
  EXPECT_THAT(TextsIn(&centred.GetElement()), IsEmpty());

  auto& placed =
      Add<CImageText>({.attributes = Placed(0, 0, 100, 40, {{Attr::CaptionX, 10}}), .text = TextData(u"USB")});
  const CElement& placedCaption = WidgetsIn<CTextWidget>(&placed.GetElement()).at(0)->GetElement();
  EXPECT_EQ(placedCaption.GetX(), 10);
  // Giving one coordinate ends the centring on both axes: CaptionY is not set, and the caption
  // sits at -1.
  EXPECT_EQ(placedCaption.GetY(), -1);
}

TEST_F(GraphsTest, ACarouselReplacesTheIconThatItShowedLast) {
  auto& carousel = Add<CIconCarousel>({.attributes = Placed(0, 0, 100, 80, {{Attr::Image, kImagePresetSaving}})});
  // The carousel works with two elements that keep their roles: the first child shows the new icon
  // and its sibling the one being replaced. The references hold as long as the carousel does.
  const CElement &front = *carousel.GetContentElement().GetFirstChild(), &back = *front.GetNextSibling();
  for (const uint16_t index : {kImagePresetNormal, kImagePresetOptimal}) {
    carousel.SetImageIndex(index);
    carousel.StartSlide();
    // Stops each slide about halfway, so the second one starts while the first is still running.
    // The icon to replace is then Normal, shown last, and not the initial one.
    RunFor(200ms);
  }
  EXPECT_EQ(front.GetImage(), Picture(kImagePresetOptimal));
  EXPECT_EQ(back.GetImage(), Picture(kImagePresetNormal));
  // Halfway along, the new icon has 50 of its 100 pixels still to go and the old one is half
  // transparent.
  EXPECT_NEAR(front.GetX(), 50, 5);
  EXPECT_NEAR(back.GetAlpha(), 127, 13);
  Settle();
  EXPECT_EQ(front.GetX(), 0);

  carousel.SetTransition(CIconCarousel::Transition::Zoom);
  carousel.StartSlide();
  RunFor(100ms);
  EXPECT_NEAR(front.GetWidth(), 25, 5);
  // A zoom hides the old icon at once, where a slide fades it.
  EXPECT_EQ(back.GetAlpha(), 0);
  Click(carousel.GetElement());
  EXPECT_EQ(front.GetWidth(), 100);
  carousel.SetState(ControlState::Disabled);
  Click(carousel.GetElement());
  // One event for two clicks: the disabled carousel ignores the second.
  EXPECT_THAT(TakeEvents(), ElementsAre(RaisedEvent{1, ItemEvent::Activated}));
}

TEST_F(GraphsTest, AnIconButtonTellsItsRightEndFromTheRest) {
  using enum IconButtonAction;
  auto& button = Add<CIconButton>(
      {.attributes =
           Placed(0, 0, 200, 30, {{Attr::IndicatorImage, kImageRemove}, {Attr::IndicatorImageHover, kImageRemoveLit}}),
       .text = TextData(u"Favourite")});
  std::vector<IconButtonAction> actions;
  int focused = 0;
  onEvent = [&](ItemId, ItemEvent event, void* data) {
    // FocusIn returns early because its data is not an IconButtonAction; reading it as one is
    // right for an activation alone.
    if (event == ItemEvent::FocusIn) return void(++focused);
    if (event == ItemEvent::Activated) actions.push_back(*static_cast<IconButtonAction*>(data));
  };

  // Whether an element of the button draws the picture.
  const std::function<bool(const CElement&, uint16_t)> draws = [&](const CElement& element, uint16_t picture) {
    // The picture must also be switched on for drawing, since an element can hold one without
    // showing it.
    if (element.GetDrawImage() && element.GetImage() == Picture(picture)) return true;
    for (const CElement& child : element.Children()) {
      if (draws(child, picture)) return true;
    }
    return false;
  };
  const auto indicator = [&] {
    return std::pair(draws(button.GetElement(), kImageRemove), draws(button.GetElement(), kImageRemoveLit));
  };

  App().FocusFirst();
  EXPECT_EQ(focused, 1) << "so that its item can tell of itself";
  // The right end starts at x 178 of 200. The left button acts there and the other button acts on
  // the rest, so these two clicks use the wrong button for their place; Enter does nothing either.
  Click({177, 15});
  Press(u'\r');
  Click({178, 15}, PointerState::AuxButton);
  EXPECT_THAT(actions, IsEmpty());
  EXPECT_EQ(indicator(), std::pair(true, false));
  MoveTo({190, 15});
  EXPECT_EQ(indicator(), std::pair(false, true));

  // The right combinations, one pixel apart, and then their keys: Delete acts like the indicator
  // and F4 like opening.
  Click({178, 15});
  Click({177, 15}, PointerState::AuxButton);
  Press(SCAN_DELETE);
  Press(SCAN_F4);
  EXPECT_THAT(actions, ElementsAre(Indicator, Open, Indicator, Open));
  MoveTo({300, 15});
  EXPECT_EQ(indicator(), std::pair(false, false));

  // The button is destroyed inside its own OnActivate, which has to return without touching it.
  // The repaint check shows that nothing of it stays on the screen.
  onEvent = [&](ItemId, ItemEvent, void*) { button.GetElement().RemoveFromParent(); };
  button.OnActivate();
  EXPECT_TRUE(MatchesFullRepaint());
}

class FanGraphTest : public GraphsTest {
 protected:
  static constexpr int kHalfPoint = 10;

  // The table is a local variable, so the graph needs its own copy, graph->table, which the tests
  // read later. A point is 21 pixels wide and its left edge is put at the curve's value; its
  // centre is therefore 10 further, just where the plot offset of kHalfPoint draws the curve.
  FanGraphTest() {
    FanCurveTable table{};
    table.manual = {{0, 99, 198, 297, 371}, {197, 172, 123, 74, 10}};  // 0, 20, 40, 60 and 75 degrees
    table.standard = {{50, 150, 250, 350, 400}, {200, 180, 100, 0, 0}};
    graph = &Add<CFanCurveGraph>(
        {.attributes =
             Placed(100, 100, 515, 266,
                    {{Attr::CurveTable, &table}, {Attr::PlotOffsetX, kHalfPoint}, {Attr::PlotOffsetY, kHalfPoint}}),
         .focusable = false});
    for (size_t index = 0; index < FanCurve::kPoints; ++index) {
      const auto place = Placed(table.manual.temperatures[index], table.manual.duties[index], 21, 21,
                                {{Attr::Image, kImageCurvePoint}});
      points.push_back(&Add<CButton>({.attributes = place, .focusable = false}, *graph->GetChildHost()).GetElement());
    }
    graph->SetMode(FanProfile::Manual);
    Settle();
  }

  void DragPoint(int index, int dx, int dy) {
    const ScreenPoint from = CentreOf(*points[index]);
    Drag(from, {from.x + dx, from.y + dy});
  }
  // Reads the temperature back from the element's position, at nearly five pixels for a degree, so
  // it tells where the point really is and not what the table holds.
  int Degrees(int index) const { return fan_plot::TemperatureAt(points[index]->GetX()); }
  static CTextBadge& Tooltip() { return CMainWindow::GetInstance().GetBadge(); }

  CFanCurveGraph* graph;
  std::vector<CElement*> points;
};

TEST_F(FanGraphTest, APointCannotPassItsNeighbours) {
  // Point 2 stands at 40 degrees between 20 and 60 and must keep 5 degrees from both, hence 25 and
  // 55. The outermost points need no such distance: point 1 may go down to 0 and point 3 up to 75.
  // The last case meets no limit: 198 + 20 pixels are 44 degrees.
  for (const auto& [index, dx, degrees] :
       {std::tuple(2, -150, 25), {2, 200, 55}, {1, -150, 0}, {1, 300, 35}, {3, -250, 45}, {3, 300, 75}, {2, 20, 44}}) {
    DragPoint(index, dx, 0);
    EXPECT_EQ(Degrees(index), degrees) << "point " << index << " by " << dx;
    // Puts the points back to the table's values, so the cases do not build on one another.
    graph->RestorePoints();
    Settle();
  }
}

TEST_F(FanGraphTest, APointWithoutRoomComesToRest) {
  // The neighbours stand at about 36 and 42 degrees. Keeping 5 degrees from both would need at
  // least 41 and at most 37, which cannot be met, and the point must not go back and forth between
  // the two limits.
  graph->table.manual.temperatures = {0, 178, 198, 208, 371};
  graph->RestorePoints();
  DragPoint(2, 5, 0);
  const int x = points[2]->GetX();
  // Drops the drawing of the drag itself, so that what is counted afterwards comes from a point
  // that still moves.
  TakeBlits();
  RunFor(100ms);
  EXPECT_EQ(points[2]->GetX(), x);
  EXPECT_THAT(TakeBlits(), IsEmpty());
}

TEST_F(FanGraphTest, TheCurveNeverFalls) {
  // Smaller numbers are higher on the screen and mean more power. Point 1 stops at the top, 10,
  // and lifts those after it. Point 3, pulled to the bottom, takes the ones before it down to 197
  // but leaves the last alone. Point 2 then rises to 197 - 97 = 100 and lifts point 3 with it.
  DragPoint(1, 0, -250);
  EXPECT_THAT(graph->GetPoints().duties, ElementsAre(197, 10, 10, 10, 10));
  DragPoint(3, 0, 400);
  EXPECT_THAT(graph->GetPoints().duties, ElementsAre(197, 197, 197, 197, 10));
  DragPoint(2, 0, -97);
  EXPECT_THAT(graph->GetPoints().duties, ElementsAre(197, 197, 100, 100, 10));
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(FanGraphTest, ADragShowsItsValuesAndIsReportedWhenItEnds) {
  const ScreenPoint from = CentreOf(*points[2]);
  MoveTo(from);
  HoldButton();
  MoveTo({from.x + 25, from.y - 25});
  EXPECT_TRUE(Tooltip().GetElement().IsVisible());
  // The point moved from 198 to 223 pixels, which is 45 degrees, and from 123 up to 98.
  EXPECT_THAT(TextsIn(&Tooltip().GetElement()), ElementsAre(u"Temperature: 45°C\nFan Power Duty: 60%"));
  EXPECT_TRUE(MatchesReference(CaptureScreen(graph->GetElement().GetBounds()), "fan_curve_drag"));
  // The badge is hidden with the pointer here, though the drag is still going on. The pointer then
  // returns, so that the point is released at its earlier place.
  MoveTo({1024 - 115, from.y});
  EXPECT_FALSE(Tooltip().GetElement().IsVisible());
  MoveTo({from.x + 25, from.y - 25});

  // Forgets the events so far, so that the one found below comes from the release.
  TakeEvents();
  ReleaseButton();
  EXPECT_FALSE(Tooltip().GetElement().IsVisible());
  EXPECT_THAT(TakeEvents(), ElementsAre(RaisedEvent{1, ItemEvent::Activated}));
  EXPECT_TRUE(graph->modified);
  graph->fanOff = true;
  // Until this call the table keeps its old values and modified stays set. Storing writes the
  // dragged 198 + 25 = 223 and the fan switch into the table.
  graph->StorePoints();
  EXPECT_FALSE(graph->modified);
  EXPECT_EQ(graph->table.manual.temperatures[2], 223u);
  EXPECT_EQ(graph->table.fanOff, 1);
}

TEST_F(FanGraphTest, APresetHasNoPointsToDrag) {
  graph->SetMode(FanProfile::Standard);
  DragPoint(2, 30, 0);
  EXPECT_EQ(graph->GetPoints(), graph->table.manual);
  // The curve of the preset ends at 400 pixels with a duty of 0. The pixel tested lies at 440 in
  // the plot, so the line has to run on level to the right of its last point.
  EXPECT_EQ(CaptureScreen().At(100 + 450, 100 + kHalfPoint), theme::graph::kCurve);
}

TEST_F(FanGraphTest, MayBeDestroyedDuringADrag) {
  MoveTo(CentreOf(*points[2]));
  HoldButton();
  MoveTo({320, 220});
  // The badge belongs to the main window and does not go away with the graph, so the graph must
  // hide it when it is destroyed. The release that follows finds no graph.
  graph->GetElement().RemoveFromParent();
  EXPECT_FALSE(Tooltip().GetElement().IsVisible());
  ReleaseButton();
}

TEST_F(FanGraphTest, TheInterfaceMayCloseDuringADrag) {
  MoveTo(CentreOf(*points[2]));
  HoldButton();
  MoveTo({320, 220});
  // Makes sure that the closing really meets an open drag with its badge; the test then passes if
  // the shutdown gets through.
  ASSERT_TRUE(Tooltip().GetElement().IsVisible());
  CloseGui();
}

TEST_F(GraphsTest, TheGraphsAsTheyLook) {
  const GaugeSetup history{.samples = {0, 100}};
  auto& gauge = Add<CGauge>({.attributes = Placed(210, 10, 160, 80, {{Attr::GaugeSetup, &history}})});
  // One sample for each of the 160 pixels, in a zigzag that falls from 70 to 40 and rises again
  // every 60 samples. The input is fixed because the result is compared with a stored picture.
  for (int x = 0; x < 160; ++x) gauge.AddSample(40 + std::abs(x % 60 - 30));
  Add<CScaleSlider>(
      {.attributes = Placed(0, 0, 200, 200,
                            {{Attr::EndAngle, 270}, {Attr::DialImage, kImageDial}, {Attr::NeedleImage, kImageNeedle}}),
       .kind = ValueKind::UInt16,
       .text = ValueData(uint16_t{500})});
  Add<CValueBar>({.attributes = Placed(210, 100, 160, 16), .text = ValueData(uint32_t{60})});
  Add<CSpinner>({.attributes = Placed(210, 140, 40, 40)});
  Add<CImageText>({.attributes = Placed(270, 130, 60, 60, {{Attr::Image, kImageHardDisk}}), .text = TextData(u"P1")});
  EXPECT_TRUE(MatchesReference(CaptureScreen({0, 0, 380, 200}), "graphs"));
}

}  // namespace
