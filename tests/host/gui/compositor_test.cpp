/*
 * Checks what the compositor puts on the display and how little work it does for it. The tests
 * build element trees, let them settle, and then read pixels, the list of copied rectangles, the
 * allocation count or an element's layer. Taking the blits empties the list, so tests do it once
 * before the step they measure. Two DirtyRegion tests cover the merging of rectangles on its own.
 * The random scenes at the end compare incremental updates with a full repaint, to catch
 * combinations that the single tests do not name.
 */
#include "gui/display/compositor.h"

#include <random>

#include "gui/controls/base/panel_widget.h"
#include "gui/display/screen_buffer.h"
#include "gui/widget/text_widget.h"
#include "tests/host/support/gui_fixture.h"

namespace {

using gfx::IntRect;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

constexpr gfx::Color kRed = 0xFFFF0000;
constexpr gfx::Color kBlue = 0xFF0000FF;
constexpr IntRect kScreen = IntRect::FromSize(1024, 768);

TEST(DirtyRegion, MergesUntilNothingOverlaps) {
  DirtyRegion region;
  region.Add({2000, 0, 2010, 10}, kScreen);
  region.Add({0, 40, 10, 50}, kScreen);  // the later union swallows it, though no added rectangle touches it
  region.Add({-5, 0, 50, 10}, kScreen);
  region.Add({100, 0, 110, 10}, kScreen);
  // The first rectangle lies right of the 1024 pixel screen and is dropped; the third is cut to
  // start at x 0.
  EXPECT_EQ(region.Rects().size(), 3u);
  // Overlaps just {0, 0, 50, 10}. Their union {0, 0, 50, 45} now reaches {0, 40, 10, 50}, so
  // merging has to start over after a union grows, ending at {0, 0, 50, 50}.
  region.Add({40, 5, 50, 45}, kScreen);
  EXPECT_THAT(std::vector(region.Rects().begin(), region.Rects().end()),
              UnorderedElementsAre(IntRect{0, 0, 50, 50}, IntRect{100, 0, 110, 10}));
}

TEST(DirtyRegion, TheFortyFirstRectangleMakesItTheWholeScreen) {
  DirtyRegion region;
  // Neighbours share an edge but no pixel, so they are not merged and the count reaches 40.
  for (int i = 0; i < 40; ++i) region.Add(IntRect::At(i * 10, 0, 10, 10), kScreen);
  EXPECT_EQ(region.Rects().size(), 40u);
  region.Add({0, 100, 1, 101}, kScreen);
  ASSERT_EQ(region.Rects().size(), 1u);
  EXPECT_EQ(region.Rects()[0], kScreen);
}

class CompositorTest : public GuiTest {
 protected:
  CompositorTest() { OpenGui(); }

  // Settles first so that pending changes are on the display. Setting the alpha bits lets the
  // result be compared with opaque colours whatever the display keeps there.
  gfx::Pixel PixelAt(int x, int y) {
    Settle();
    return display.At(x, y) | gfx::kBlack;
  }
};

TEST_F(CompositorTest, AnIdleScreenCopiesNothingAndAPointerMoveOnlyTheCursor) {
  AddBox(Content(), kScreen, kBlue);
  MoveTo({100, 100});
  // Throws away the copies made while the scene was set up.
  TakeBlits();
  RunFor(2s);
  EXPECT_THAT(TakeBlits(), ElementsAre());

  const size_t allocations = host::AllocationCount();
  MoveTo({700, 500});
  EXPECT_THAT(TakeBlits(), UnorderedElementsAre(IntRect::At(100, 100, 32, 32), IntRect::At(700, 500, 32, 32)));
  MoveTo({704, 502});
  // The old and new cursor places overlap, so they go out as one union: 32 + 4 wide and 32 + 2
  // high. The far move above gave two separate rectangles.
  EXPECT_THAT(TakeBlits(), ElementsAre(IntRect::At(700, 500, 36, 34)));
  EXPECT_EQ(host::AllocationCount(), allocations);
}

TEST_F(CompositorTest, AWidgetThatDrawsNothingCostsNoComposition) {
  CElement& page = CreateWidget<CWidget>(Content())->GetElement();
  page.SetSize(kScreen.Width(), kScreen.Height());
  page.SetFillColor(kRed);
  EXPECT_EQ(PixelAt(10, 10), kRed);
  page.SetFillColor(gfx::kTransparent);
  EXPECT_EQ(PixelAt(10, 10), gfx::kBlack);

  TakeBlits();
  // Invalidating marks the page as changed although it has nothing to draw, and that must not
  // reach the display.
  page.Invalidate();
  Settle();
  EXPECT_THAT(TakeBlits(), ElementsAre());
}

// Most panels only group their children, and an empty text has nothing to show: neither is given a layer to paint.
TEST_F(CompositorTest, APanelOrATextThatDrawsNothingIsGivenNoLayer) {
  auto& panel = *CreateWidget<CPanelWidget>(Content());
  CElement& face = panel.GetElement();
  face.SetSize(400, 300);
  face.SetBackground(false);
  face.SetBorder(false);
  face.SetGlow(false);
  // The face has a colour but its background is off, so there is still nothing to draw.
  panel.faceColor = kRed;
  auto& text = *CreateWidget<CTextWidget>(Content());
  text.GetElement().SetSize(100, 20);
  text.GetElement().SetColor(gfx::kWhite);
  Settle();
  const size_t allocations = host::AllocationCount();
  face.Invalidate();
  text.GetElement().Invalidate();
  Settle();
  EXPECT_EQ(host::AllocationCount(), allocations);

  face.SetBackground(true);
  EXPECT_EQ(PixelAt(200, 150), kRed);
  face.SetBackground(false);
  EXPECT_EQ(PixelAt(200, 150), gfx::kBlack);
  // Showing a plain background in between has not left a layer behind either.
  EXPECT_EQ(face.GetLayer(), nullptr);
  text.SetText(u"Boot");
  Settle();
  EXPECT_NE(text.GetElement().GetLayer(), nullptr);
}

// An element that only fills its place takes no layer, and must look just as it did with one.
TEST_F(CompositorTest, AFillWithoutALayerLooksAsItDidWithOne) {
  const struct {
    const char* name;
    gfx::Color fill;
    void (*adjust)(CElement& box);
  } cases[] = {
      {"opaque", kRed, [](CElement&) {}},
      {"translucent", 0x80336699, [](CElement&) {}},
      {"faded", kRed, [](CElement& box) { box.SetAlpha(100); }},
      {"said to be opaque", 0x80336699, [](CElement& box) { box.SetOpaque(true); }},
      {"in a cached subtree", 0x80FF8000, [](CElement& box) { box.GetParent()->SetCacheSubtree(true); }},
      {"recoloured", 0xC0FF8000,
       [](CElement& box) {
         // The third row takes blue from red and the fourth keeps alpha, so 0xC0FF8000 turns into
         // 0xC00000FF.
         box.SetColorMatrix({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0});
         box.SetColorMatrixOn(true);
       }},
      {"turned", 0xE0FFFF00, [](CElement& box) { box.SetRotation(30); }},
  };
  AddBox(Content(), IntRect::At(0, 0, 300, 300), kBlue);
  // The box covers x 60 to 240, so the colour edge at 150 lies beneath it. A translucent fill is
  // thus blended over two different colours.
  AddBox(Content(), IntRect::At(150, 0, 150, 300), 0xFF20C040);
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    gfx::Bitmap screens[2];
    for (const bool withLayer : {false, true}) {
      CElement& group = AddBox(Content(), IntRect::At(40, 40, 220, 220));
      // A group that is itself translucent makes its alpha combine with that of the box: 100 under
      // 200 gives about 78.
      group.SetAlpha(200);
      CElement& box = AddBox(group, IntRect::At(20, 20, 180, 180), each.fill);
      box.SetKeepLayer(withLayer);
      // Runs once the box is in its group, since one case changes the parent.
      each.adjust(box);
      Settle();
      // Makes sure that the two screens really came from the two ways of drawing; otherwise they
      // would match trivially.
      EXPECT_EQ(box.GetLayer() != nullptr, withLayer);
      screens[withLayer] = CaptureScreen(IntRect::At(0, 0, 300, 300));
      group.RemoveFromParent();
    }
    EXPECT_TRUE(SamePixels(screens[0], screens[1]));
  }
}

TEST_F(CompositorTest, AlphaMultipliesDownTheTree) {
  CElement& parent = AddBox(Content(), IntRect::FromSize(50, 50));
  CElement& child = AddBox(parent, IntRect::FromSize(50, 50), gfx::kWhite);
  parent.SetAlpha(128);
  child.SetAlpha(128);
  // 128 * 128 / 255 is about 64, and white at that alpha over black gives 0x40. Caching the
  // subtree below must not apply either alpha twice.
  EXPECT_EQ(child.GetEffectiveAlpha(), 64);
  EXPECT_EQ(PixelAt(10, 10), 0xFF404040);
  parent.SetCacheSubtree(true);
  EXPECT_EQ(PixelAt(10, 10), 0xFF404040);
}

TEST_F(CompositorTest, ClipsRotatesAndRecolours) {
  CElement& frame = AddBox(Content(), IntRect::At(100, 100, 100, 100));
  CElement& bar = AddBox(frame, IntRect::At(50, 0, 100, 10), kRed);
  // The bar spans x 150 to 250 and the frame ends at 200, so this point is on the bar but outside
  // its parent.
  EXPECT_EQ(PixelAt(220, 105), kRed);
  frame.SetClip(true);
  EXPECT_EQ(PixelAt(220, 105), gfx::kBlack);

  // Turns about the bar's top left corner (150, 100), which leaves it at x 140 to 150 and y 100 to
  // 200.
  bar.SetRotation(90);
  EXPECT_EQ(PixelAt(145, 180), kRed);
  EXPECT_EQ(PixelAt(180, 105), gfx::kBlack);
  bar.SetColorMatrix({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0});
  bar.SetColorMatrixOn(true);
  EXPECT_EQ(PixelAt(145, 180), kBlue);
}

TEST_F(CompositorTest, WhatCannotBeSeenGivesUpItsLayersUntilItReturns) {
  CElement& parent = AddBox(Content(), IntRect::FromSize(50, 50));
  CElement& child = AddBox(parent, IntRect::FromSize(50, 50), kRed);
  ASSERT_EQ(PixelAt(10, 10), kRed);

  parent.SetVisible(false);
  EXPECT_EQ(PixelAt(10, 10), gfx::kBlack);
  EXPECT_EQ(child.GetLayer(), nullptr);
  TakeBlits();
  // Changes made while hidden must cost no copy now, yet show once the element is back.
  child.SetFillColor(kBlue);
  parent.SetX(-100);
  Settle();
  EXPECT_THAT(TakeBlits(), ElementsAre());

  // Visible again, but at x -100 with a width of 50 it is still off the screen.
  parent.SetVisible(true);
  Settle();
  EXPECT_EQ(child.GetLayer(), nullptr);
  parent.SetX(0);
  EXPECT_EQ(PixelAt(10, 10), kBlue);
}

TEST_F(CompositorTest, ABackdropIsBlurredOnceHoweverOftenTheScreenChanges) {
  AddBox(Content(), IntRect::FromSize(100, 768), gfx::kWhite);
  CElement& dialog = AddBox(Content(), IntRect::At(300, 300, 10, 10), kRed);
  dialog.SetBlurBackdrop(true);
  // The pointer moves make the screen change. Were the blur applied again to its own result, grey
  // would spread to x 110.
  for (const int x : {600, 700}) {
    MoveTo({x, 100});
    EXPECT_EQ(PixelAt(0, 0), gfx::kWhite);
    // The taps at x 100 run from 90 to 110, and 90 to 99 are white: 255 * 10 / 21 is about 121, or
    // 0x79.
    EXPECT_EQ(PixelAt(100, 0), 0xFF797979);  // 10 of 21 taps are white
    EXPECT_EQ(PixelAt(110, 0), gfx::kBlack);
    EXPECT_EQ(PixelAt(300, 300), kRed);
  }
  dialog.RemoveFromParent();
  EXPECT_EQ(PixelAt(100, 0), gfx::kBlack);
}

TEST_F(CompositorTest, ASavedScreenCanBeRestoredAgainAndAgain) {
  AddBox(Content(), IntRect::FromSize(50, 50), kRed);
  Settle();
  CScreenBuffer& screen = CScreenBuffer::GetInstance();
  screen.Capture();
  // The second round shows that restoring does not use up the saved screen.
  for (int i = 0; i < 2; ++i) {
    screen.PaintBlack();
    ASSERT_EQ(PixelAt(10, 10), gfx::kBlack);
    screen.Restore();
    EXPECT_EQ(PixelAt(10, 10), kRed);
  }
}

// Changes a tree at random, on a small screen so that much overlaps and much leaves it.
class RandomScene : public GuiTest, public testing::WithParamInterface<unsigned> {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  RandomScene() : GuiTest({.videoModes = {{kWidth, kHeight}}, .fontFiles = false}) {
    OpenGui();
    for (int i = 0; i < 12; ++i) Add();
  }

  // Both ends are included.
  int Between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
  bool OneIn(int n) { return Between(1, n) == 1; }
  // One in five is fully transparent. Half of the others are made opaque and the rest keep a
  // random alpha.
  gfx::Color AnyColor() { return OneIn(5) ? 0 : static_cast<gfx::Color>(random_()) | (OneIn(2) ? gfx::kBlack : 0); }

  // Drops the references whose elements are gone before choosing. If none is left, it calls Add,
  // which may come back here through AnyParent; that ends because an empty list makes AnyParent
  // return Content.
  CElement& AnyElement() {
    std::erase_if(elements_, [](CElement* element) { return !element; });
    return elements_.empty() ? Add() : *elements_[Between(0, elements_.size() - 1)];
  }
  CElement& AnyParent() { return elements_.empty() || OneIn(2) ? Content() : AnyElement(); }

  CElement& Add() {
    const IntRect place = IntRect::At(Between(-30, 90), Between(-30, 60), Between(0, 110), Between(0, 90));
    return *elements_.emplace_back(&AddBox(AnyParent(), place, AnyColor()));
  }

  // Makes one change out of 18. Add is listed twice, so boxes are added twice as often as one is
  // removed. AnyParent may return e itself or something below it, so AddChild is also tried with
  // parents that would close a loop. Removing e can destroy it, so nothing uses e after the chosen
  // change.
  void Change(CElement& e) {
    const std::function<void()> changes[] = {
        [&] { Add(); },
        [&] { Add(); },
        [&] { e.RemoveFromParent(); },
        [&] { AnyParent().AddChild(e); },
        [&] { e.SetX(Between(-120, 180)); },
        [&] { e.SetY(Between(-100, 130)); },
        [&] { e.SetPosition(Between(-10, 60), Between(-10, 40)); },
        [&] { e.SetSize(Between(0, 150), Between(0, 110)); },
        [&] { e.SetVisible(!OneIn(3)); },
        [&] { e.BringToFront(); },
        [&] { e.SendToBack(); },
        [&] { e.SetFillColor(AnyColor()); },
        [&] { e.SetAlpha(OneIn(2) ? 255 : Between(0, 255)); },
        [&] { e.SetClip(OneIn(2)); },
        [&] { e.SetContent(!OneIn(4)); },
        [&] { e.SetRotation(OneIn(2) ? 0 : Between(-180, 180)); },
        [&] { e.SetPivotX(Between(0, 40)), e.SetPivotY(Between(0, 40)); },
        [&] { e.SetCacheSubtree(OneIn(3)); },
    };
    changes[Between(0, std::size(changes) - 1)]();
  }

 private:
  // Seeded with the test parameter, so a failing seed and step can be repeated. It is initialised
  // before the constructor body, which already draws from it.
  std::mt19937 random_{GetParam()};
  std::vector<WeakRef<CElement>> elements_;
};

TEST_P(RandomScene, LooksTheSameAsAFullRepaint) {
  for (int step = 0; step < 250; ++step) {
    // Several changes pile up before one comparison, so their damaged areas have to combine
    // properly. The element is chosen anew for each change, as the last one may have destroyed it.
    for (int n = Between(1, 3); n > 0; --n) Change(AnyElement());
    MoveTo({Between(0, kWidth - 1), Between(0, kHeight - 1)});
    ASSERT_TRUE(MatchesFullRepaint()) << "after step " << step;
  }
}

// The upper end is left out: the seeds are 1 to 4.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomScene, testing::Range(1u, 5u));

}  // namespace
