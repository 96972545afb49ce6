#include "gui/motion/fling_scroller.h"
#include "gui/motion/simple_drag_tracker.h"
#include "tests/host/support/gui_fixture.h"

namespace {

using gfx::IntRect;

class DragTest : public GuiTest {
 protected:
  DragTest() {
    OpenGui();
    element = &AddBox(AddBox(Content(), IntRect::At(100, 100, 500, 500)), IntRect::At(10, 20, 50, 60), gfx::kWhite);
    fling.SetElement(element);
    MoveTo({300, 300});
  }

  // Moves the pointer down by `pixels` every 10 ms, and lets go.
  void Flick(int moves, int pixels) {
    for (; moves > 0; --moves) {
      const ScreenPoint now = App().GetPointerPosition();
      host::Advance(10ms);
      pointer.MoveTo(now.x, now.y + pixels);
      App().PollPointer();
    }
    fling.Release();
  }
  // Whether the element goes on moving by itself.
  bool Coasts() {
    const int32_t y = element->GetY();
    RunFor(50ms);
    return element->GetY() != y;
  }

  CElement* element;
  CFlingScroller fling{DragMode::Vertical};
};

TEST_F(DragTest, AnElementFollowsThePointerWithinItsLimits) {
  CDragTracker tracker;
  tracker.SetElement(element);
  tracker.limits = {.x = {.minimum = -1}, .y = {.maximum = 40}};
  tracker.Begin();
  MoveTo({305, 290});
  EXPECT_EQ(element->GetBounds(), IntRect::At(115, 110, 50, 60));
  MoveTo({0, 700});
  EXPECT_EQ(element->GetBounds(), IntRect::At(99, 140, 50, 60));

  tracker.mode = DragMode::Horizontal;
  MoveTo({400, 0});
  tracker.End();
  MoveTo({0, 0});
  EXPECT_EQ(element->GetBounds(), IntRect::At(210, 140, 50, 60));
}

TEST_F(DragTest, AnElementGrowsWithThePointerWithinItsLimits) {
  CSimpleDragTracker tracker;
  tracker.SetElement(element);
  tracker.limits.y = {30, 100};
  tracker.Begin();
  MoveTo({320, 100});
  tracker.End();
  MoveTo({0, 0});
  EXPECT_EQ(element->GetBounds(), IntRect::At(110, 120, 70, 30));
}

TEST_F(DragTest, ATrackerGivesUpOnlyItsOwnPlace) {
  CDragTracker ended, active;
  auto destroyed = std::make_unique<CDragTracker>();
  for (CDragTracker* tracker : {&ended, &active, destroyed.get()}) tracker->SetElement(element);
  ended.Begin();
  ended.End();
  active.Begin();
  ended.End();
  destroyed->Begin();
  destroyed.reset();
  MoveTo({310, 300});
  EXPECT_EQ(element->GetX(), 20);

  element->RemoveFromParent();
  MoveTo({320, 300});
}

TEST_F(DragTest, AFlickCoastsAsFarAsItsSpeedCarriesIt) {
  fling.Press();
  Flick(5, -14);  // 1400 pixels per second: one second, 700 pixels
  ASSERT_EQ(element->GetY(), -50);
  RunFor(500ms);
  EXPECT_NEAR(element->GetY(), -50 - 525, 20);
  Settle();
  EXPECT_NEAR(element->GetY(), -50 - 700, 5);
  EXPECT_EQ(element->GetX(), 10);
}

TEST_F(DragTest, AFewMovesOrAShortWayDoNotCoast) {
  fling.Press();
  Flick(4, 14);
  EXPECT_FALSE(Coasts());
  fling.Press();
  Flick(5, 2);
  EXPECT_FALSE(Coasts());
}

TEST_F(DragTest, CoastingEndsAtALimitAtAPressAndWithTheElement) {
  fling.SetLimits({.y = {-1, 200}});
  fling.Press();
  Flick(5, 14);  // a second's glide, which meets the limit within a fifth of it
  RunFor(300ms);
  EXPECT_EQ(element->GetY(), 200);
  EXPECT_FALSE(Coasts());
  EXPECT_FALSE(App().IsAnimating());

  fling.Press();
  Flick(5, -14);
  ASSERT_TRUE(Coasts());
  fling.Press();
  EXPECT_FALSE(Coasts());

  Flick(5, -14);
  element->RemoveFromParent();
  Settle();
  EXPECT_FALSE(App().IsAnimating());
}

TEST_F(DragTest, AThumbMovesTheContentTheOtherWayAndNeverCoasts) {
  fling.PressThumb(-2.5);
  Flick(5, 14);
  Settle();
  EXPECT_EQ(element->GetY(), 20 - 175);
}

}  // namespace
