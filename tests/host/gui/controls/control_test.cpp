#include "gui/controls/display/label.h"
#include "gui/controls/layouts/box_layout.h"
#include "gui/images/image_cache.h"
#include "image_ids.h"
#include "tests/host/support/controls_fixture.h"

namespace {

using testing::ElementsAre;

// A container that notes what its children tell it.
class CListener final : public CControl {
 public:
  using CControl::Edge, CControl::SlideChildIntoView;
  void Notify(Notification code) override { heard.push_back(code); }

  std::vector<Notification> heard;
};

std::vector<ATTRIBUTE_RECORD> At(int x, int y, int width, int height, std::vector<ATTRIBUTE_RECORD> more = {}) {
  more.insert(more.begin(), {{Attr::X, x}, {Attr::Y, y}, {Attr::Width, width}, {Attr::Height, height}});
  return more;
}

TEST_F(ControlsTest, AControlTellsItsContainerOfHoverFocusAndNavigation) {
  auto& container = Add<CListener>({.attributes = At(0, 0, 200, 200), .focusable = false});
  auto& control = Add<CControl>({.attributes = At(10, 10, 50, 50)}, container.GetContentElement());
  const auto cursor = [] { return CMainWindow::GetInstance().GetCursor().GetImage(); };
  const gfx::Bitmap* arrow = cursor();

  MoveTo({20, 20});
  MoveTo({21, 21});
  EXPECT_NE(cursor(), arrow);
  MoveTo({500, 500});
  EXPECT_EQ(cursor(), arrow);
  App().SetFocus(control.GetElement());
  EXPECT_EQ(gFocusReporter->get(), &control.GetElement());
  Press(SCAN_PAGE_DOWN);
  Type(u"a\r");
  EXPECT_THAT(container.heard, ElementsAre(Notification::HoverEntered, Notification::HoverLeft,
                                           Notification::FocusEntered, Notification::PageDown));

  control.SetId(kNoItem);
  MoveTo({20, 20});
  EXPECT_EQ(cursor(), arrow);
}

TEST_F(ControlsTest, ALookWithoutAColourKeepsTheLastOne) {
  auto& control = Add<CControl>({.attributes = At(0, 0, 40, 40,
                                                  {{Attr::DrawFace, true},
                                                   {Attr::FaceColor, 0xFF112233},
                                                   {Attr::FaceColorFocused, 0xFF445566},
                                                   {Attr::FaceColorDisabled, 0}})});
  const auto face = [&] {
    control.UpdateStateColors();
    return CaptureScreen().At(20, 20);
  };
  EXPECT_EQ(face(), 0xFF112233);
  App().SetFocus(control.GetElement());
  EXPECT_EQ(face(), 0xFF445566);
  control.SetState(ControlState::Disabled);
  EXPECT_EQ(face(), 0xFF445566);
  EXPECT_FALSE(control.GetElement().IsEnabled());
  control.SetState(ControlState::Hidden);
  EXPECT_EQ(face(), CaptureScreen().At(100, 100));
}

TEST_F(ControlsTest, AChildSlidesToAnEdgeOfItsViewport) {
  auto& list = Add<CListener>({.attributes = At(0, 100, 100, 60)});
  CElement& rows = AddBox(list.GetContentElement(), {0, 0, 100, 400});
  const auto layout = MakeRef<CBoxLayout>();
  layout->SetStart(5);
  layout->SetSpacing(2);
  rows.SetLayout(layout.get());
  CElement* row[4];
  for (CElement*& each : row) each = &Add<CControl>({.attributes = At(0, 0, 100, 30)}, rows).GetElement();
  row[1]->SetVisible(false);
  rows.Relayout();
  EXPECT_EQ(row[3]->GetY(), 69);

  list.SlideChildIntoView(rows, *row[3], list.GetElement(), 4, Orientation::Vertical, CListener::Edge::Far);
  Settle();
  EXPECT_EQ(row[3]->GetBounds().bottom, 156);
  list.SlideChildIntoView(rows, *row[0], list.GetElement(), 4, Orientation::Vertical, CListener::Edge::Near);
  Settle();
  EXPECT_EQ(row[0]->GetBounds().top, 104);
}

TEST_F(ControlsTest, ALabelFollowsItsText) {
  auto& label = Add<CLabel>({.attributes = At(0, 0, 120, 0, {{Attr::AutoHeight, true}, {Attr::FixedHeight, 40}}),
                             .text = TextData(u"Short")});
  EXPECT_EQ(label.GetElement().GetHeight(), 40);
  label.SetText(TextData(u"A text that takes three lines or more"));
  EXPECT_GT(label.GetElement().GetHeight(), 60);
  label.SetText(TextData(u""));
  EXPECT_EQ(label.GetElement().GetHeight(), 0);
  EXPECT_TRUE(label.GetTextWidget().GetText().empty());
}

TEST_F(ControlsTest, ALabelShowsHoverAndReportsClicksUnlessDisabled) {
  auto& label =
      Add<CLabel>({.attributes = At(0, 0, 120, 30, {{Attr::FillColorHover, 0xFF102030}}), .text = TextData(u"Hi")});
  label.SetState(ControlState::Disabled);
  Click(label.GetElement());
  EXPECT_THAT(TakeEvents(), ElementsAre());

  label.SetState(ControlState::Normal);
  MoveTo({100, 5});
  EXPECT_EQ(label.GetElement().GetFillColor(), 0xFF102030);
  MoveTo({500, 500});
  EXPECT_EQ(label.GetElement().GetFillColor(), 0u);

  onEvent = [&](ItemId, ItemEvent, void*) { label.GetElement().RemoveFromParent(); };
  Click(label.GetElement());
  EXPECT_THAT(TakeEvents(), ElementsAre(RaisedEvent{1, ItemEvent::Clicked}));
}

}  // namespace
