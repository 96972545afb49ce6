/*
 * Draws shapes, bitmaps, text and a whole scene on a bitmap in memory and compares the pixels.
 * Some tests compare with a reference image or an earlier drawing, others with pixels worked out
 * by hand. The canvas keeps a transform and a clip that add up from call to call, so tests open a
 * CanvasScope around each case to get the old state back. Glyphs and blurs may be cached between
 * drawings, so results also have to be the same with filled, purged or partly built caches.
 */
#include "gfx/canvas.h"

#include <random>

#include "tests/host/gfx/scene.h"
#include "tests/host/support/firmware_fixture.h"
#include "tests/host/support/screen.h"

namespace gfx {
namespace {

using scene::kPanel;

constexpr Color kRed = 0xFFFF0000;
constexpr Color kBlue = 0xFF0000FF;

class CanvasTest : public FirmwareTest {
 protected:
  void DrawScene() { scene::Draw(canvas, checkers); }

  const Bitmap checkers = scene::Checkers();
  // The canvas draws into this bitmap, so it has to be declared, and thereby built, before the
  // canvas.
  Bitmap screen = FilledBitmap(scene::kWidth, scene::kHeight, kPanel);
  Canvas canvas{screen};
};

TEST_F(CanvasTest, DrawsEveryKindOfThing) {
  DrawScene();
  EXPECT_TRUE(MatchesReference(screen, "canvas"));
}

TEST_F(CanvasTest, AClipOnlyChoosesPixels) {
  DrawScene();
  // This copies the pixels, since the screen itself is erased and drawn again below.
  const Bitmap whole = Crop(screen, screen.Bounds());

  // The fixed seed gives the same tile sizes in each run, so a failure can be repeated.
  std::mt19937 random(1);
  for (int round = 0; round < 4; ++round) {
    screen.Erase(kPanel);
    const int tileWidth = 17 + random() % 60, tileHeight = 13 + random() % 40;
    // The tiles start outside the screen, so clips that hang over its edge are covered too.
    for (int y = -3; y < screen.Height(); y += tileHeight) {
      for (int x = -5; x < screen.Width(); x += tileWidth) {
        // Clips can just shrink. Without the scope the second tile would be cut with the first one
        // and nothing would be drawn.
        const CanvasScope scope(canvas);
        canvas.ClipRect(IntRect::At(x, y, tileWidth, tileHeight));
        DrawScene();
      }
    }
    EXPECT_TRUE(SamePixels(screen, whole)) << tileWidth << "x" << tileHeight;
  }
}

TEST_F(CanvasTest, UprightShapesCoverExactlyTheirPixels) {
  // Without smoothing, edges go to the nearest pixel border: 2.4 to 9.5 covers columns 2 up to but
  // not including 10, and 3.6 to 7 covers rows 4 to 6.
  const Paint white{.color = kWhite};
  // Centred on y = 1, this stroke reaches from -0.5 to 2.5, which gives the rows 0 to 2.
  const Paint bar{.color = kWhite, .strokeWidth = 3};
  const std::pair<std::function<void()>, IntRect> cases[] = {
      {[&] {
         canvas.DrawRect({2.4, 3.6, 9.5, 7}, white);
       },
       {2, 4, 10, 7}},
      {[&] {
         canvas.DrawRect({-1e30, -5, 4, 1e30}, white);
       },
       {0, 0, 4, 195}},
      {[&] {
         canvas.DrawLine({0, 0}, {20, 0}, white);
       },
       {0, 0, 20, 1}},
      {[&] {
         canvas.DrawLine({7, 30}, {7, 14}, {.color = kWhite, .antiAlias = true});
       },
       {7, 14, 8, 30}},
      {[&] {
         canvas.DrawLine({0, 1}, {20, 1}, bar);
       },
       {0, 0, 20, 3}},
      {[&] {
         canvas.Scale(2, 2), canvas.DrawRect({1, 1, 3, 4}, white);
       },
       {2, 2, 6, 8}},
      {[&] {
         canvas.Rotate(90, {10, 10}), canvas.DrawRect({10, 10, 16, 12}, white);
       },
       {8, 10, 10, 16}},
      {[&] {
         canvas.Rotate(90, {10, 10}), canvas.ClipRect(Rect{10, 10, 16, 12}), canvas.DrawPaint(white);
       },
       {8, 10, 10, 16}},
  };
  for (const auto& [draw, expected] : cases) {
    const CanvasScope scope(canvas);
    screen.Erase();
    draw();
    ASSERT_EQ(InkBounds(screen), expected);
    // The bounds alone would accept holes or half-covered edges, so each pixel inside has to be
    // fully white.
    EXPECT_TRUE(SamePixels(Crop(screen, expected), FilledBitmap(expected.Width(), expected.Height(), kWhite)));
  }
}

TEST_F(CanvasTest, BlendsSourceOverBackdrop) {
  screen.Erase(kBlue);
  canvas.DrawRect({0, 0, 1, 1}, {.color = WithAlpha(kRed, 0x80)});
  canvas.DrawBitmap(FilledBitmap(1, 1, WithAlpha(kRed, 0x80)), 1, 0);
  canvas.DrawBitmap(FilledBitmap(1, 1, kRed), 2, 0, {.color = WithAlpha(kBlack, 0x80)});
  canvas.DrawBitmapRect(FilledBitmap(7, 7, WithAlpha(kRed, 0x80)), Rect{3, 0, 5, 1});
  // The colour follows from 128/255 of red over blue: red is 0x80 and the 127 parts left of blue
  // are 0x7F. A translucent shape, a translucent bitmap, an opaque bitmap with a translucent paint
  // and a scaled bitmap must all give this same value.
  EXPECT_TRUE(SamePixels(Crop(screen, {0, 0, 5, 1}), FilledBitmap(5, 1, 0xFF80007F)));
  EXPECT_EQ(InkBounds(screen, kBlue), (IntRect{0, 0, 5, 1}));
}

TEST_F(CanvasTest, AQuarterTurnMovesPixelsWithoutSmearingThem) {
  screen.Erase();
  canvas.Rotate(90, {8, 8});
  canvas.DrawBitmap(checkers, 0, 0);
  // Turning about (8, 8) takes the pixel at x, y to 15 - y, x, so the one at 0, 0 ends up at 15,
  // 0.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(screen.At(15 - y, x), checkers.At(x, y)) << x << ", " << y;
}

TEST_F(CanvasTest, SurvivesAbsurdGeometry) {
  // Getting through the loop is the test, as no pixels are compared. The numbers cover empty,
  // mirrored, vanishing, overflowing and undefined sizes.
  for (const float wild : {0.0f, -1.0f, 1e-30f, 1e7f, 1e30f, INFINITY, NAN}) {
    for (const auto transform : {&Canvas::Scale, &Canvas::Translate}) {
      const CanvasScope scope(canvas);
      (canvas.*transform)(wild, wild);
      DrawScene();
    }
    canvas.DrawRoundRect({-wild, 0, wild, 50}, wild, {.style = PaintStyle::Stroke, .strokeWidth = wild});
    canvas.DrawLine({wild, 3}, {5, -wild}, {.strokeWidth = wild, .gradient = {{wild, 0}, wild}});
    canvas.DrawBitmapRect(checkers, IntRect{-5, -5, 99, 99}, Rect{0, 0, wild, wild});
    canvas.DrawText(u"a", {wild, wild}, {.font = {.size = wild}});
  }
  // A canvas without a bitmap has to accept the same calls.
  Canvas unbound;
  scene::Draw(unbound, checkers);
}

TEST_F(CanvasTest, ALongJaggedPathGetsAllTheCellsItNeeds) {
  screen.Erase();
  Path comb;
  comb.MoveTo({0, 195});
  for (int x = 0; x <= 280; ++x) comb.LineTo({static_cast<float>(x), x % 2 ? 0.0f : 190.0f});
  comb.LineTo({280, 195});
  canvas.ClipPath(comb);
  canvas.DrawPaint({.color = kWhite});
  // At y = 95 each slanted edge is halfway between top and bottom and crosses the middle of its
  // column, so half of the pixel is covered: about 128 of 255.
  for (int x = 0; x < 280; ++x) ASSERT_NEAR(AlphaOf(screen.At(x, 95)), 128, 3) << x;
}

TEST_F(CanvasTest, RecoversFromEveryFailedAllocation) {
  ForEachFailedAllocation([&] {
    DrawScene();
    host::FailAllocation(0);
    // The first drawing may be incomplete, but this one has to match in full. Anything the failed
    // attempt left half built in a cache would show up here.
    screen.Erase(kPanel);
    DrawScene();
    EXPECT_TRUE(MatchesReference(screen, "canvas"));
  });
}

// The blur of a glow is kept for the next glow of the same sharp shape, which must then look as if blurred anew.
TEST_F(CanvasTest, AGlowDrawnAgainLooksTheSame) {
  const Paint glow{.color = kRed, .antiAlias = true, .blur = {6, BlurStyle::Outer}};
  // The first and third shapes have the same size at whole pixels, so one blur can serve both. The
  // last starts a quarter pixel further right, so its edge differs and it must not get the same
  // blur.
  const Rect shapes[] = {{10, 10, 60, 40}, {80.5, 10, 150, 50}, {10, 60, 60, 90}, {10.25, 60, 60, 90}};
  const auto drawn = [&](bool fresh) {
    screen.Erase(kPanel);
    for (const Rect& shape : shapes) {
      // Purging before each shape, and not just once per round, also stops the third from using
      // the blur of the first.
      if (fresh) PurgeCaches();
      canvas.DrawRoundRect(shape, 8, glow);
    }
    return Crop(screen, screen.Bounds());
  };
  const Bitmap expected = drawn(true);
  for (int round = 0; round < 3; ++round) EXPECT_TRUE(SamePixels(drawn(false), expected)) << round;
}

TEST_F(CanvasTest, PurgingGivesAllMemoryBack) {
  Font().Metrics();  // loads the built-in font, which stays
  const host::PoolMark mark;
  DrawScene();
  // This shows that the scene did leave something in the caches; otherwise the zero below would
  // prove nothing.
  EXPECT_GT(mark.LiveBlocks(), 0u);
  PurgeCaches();
  EXPECT_EQ(mark.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace gfx
