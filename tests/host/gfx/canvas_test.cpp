#include "gfx/canvas.h"

#include <random>

#include "tests/host/support/firmware_test.h"
#include "tests/host/support/screen.h"

namespace gfx {
namespace {

constexpr Color kPanel = 0xFF2B2C2D;
constexpr Color kAccent = 0xFF1CECFE;
constexpr Color kRed = 0xFFFF0000;
constexpr Color kBlue = 0xFF0000FF;

Bitmap Checkers() {
  Bitmap bitmap = FilledBitmap(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) bitmap.Row(y)[x] = Premultiply((x / 4 + y / 4) % 2 ? 0xFFFFA020 : 0x80FFFFFF);
  return bitmap;
}

void DrawShapes(Canvas& canvas) {
  const Paint stroke{.color = kWhite, .style = PaintStyle::Stroke, .strokeWidth = 1, .antiAlias = true};
  canvas.DrawRoundRect({10, 10, 60, 40}, 8, {.color = kAccent, .antiAlias = true, .blur = {6, BlurStyle::Outer}});
  canvas.DrawRoundRect({70.5, 10.5, 120.5, 40.5}, 8, stroke);
  canvas.DrawRect({130, 10, 170, 40}, {.color = kAccent, .blur = {4}});
  canvas.DrawRect({180, 10, 220, 40}, {.color = kWhite, .style = PaintStyle::Stroke});
  canvas.DrawRoundRect({230, -10, 300, 40}, 99, {.color = 0x80FF4060, .antiAlias = true});
  canvas.DrawLine({10, 52}, {270, 52}, {.strokeWidth = 4, .gradient = {{140, 52}, 130, kAccent, kTransparent}});

  const Point curve[] = {{10, 100}, {30, 70}, {30, 70}, {50, 90}, {80, 65}};
  const CanvasScope scope(canvas);
  for (const Paint& paint : {Paint{.color = kAccent, .strokeWidth = 3, .antiAlias = true},
                             Paint{.color = kWhite, .strokeWidth = 2}, Paint{.color = kWhite, .antiAlias = true}}) {
    canvas.DrawPolyline(curve, paint);
    canvas.Translate(90, 0);
  }
}

void DrawPictures(Canvas& canvas, const Bitmap& picture) {
  constexpr ColorMatrix kGrey = {.3, .6, .1, 0, 0, .3, .6, .1, 0, 0, .3, .6, .1, 0, 0, 0, 0, 0, 1, 0};
  canvas.DrawBitmap(picture, 10, 110);
  canvas.DrawBitmap(picture, 10, 130, {.color = WithAlpha(kBlack, 100)});
  canvas.DrawBitmapRect(picture, Rect{35, 110, 80, 146});
  canvas.DrawBitmapRect(picture, IntRect{4, 0, 12, 8}, Rect{90, 110, 126, 146}, {.colorMatrix = &kGrey});
  {
    const CanvasScope scope(canvas);
    canvas.Rotate(30, {150, 128});
    canvas.DrawBitmap(picture, 142, 120);
  }
  const CanvasScope scope(canvas);
  Path hill;
  for (const Point point : {Point{175, 146}, {200, 108}, {220, 130}, {250, 112}, {270, 146}}) hill.LineTo(point);
  canvas.ClipPath(hill);
  canvas.DrawBitmapRect(picture, Rect{170, 105, 275, 150});
}

void DrawWords(Canvas& canvas) {
  const Font font{.size = 18};
  canvas.DrawText(u"Boot Загрузка", {10, 178}, {.color = kWhite, .font = font});
  canvas.DrawText(u"Glow", {170, 178}, {.color = kAccent, .blur = {2}, .font = font, .textAlign = TextAlign::Center});
  const CanvasScope scope(canvas);
  canvas.Rotate(-25, {220, 185});
  canvas.DrawText(u"900°", {220, 185}, {.color = kWhite, .font = font});
}

class CanvasTest : public FirmwareTest {
 protected:
  void DrawScene() {
    DrawShapes(canvas);
    DrawPictures(canvas, checkers);
    DrawWords(canvas);
  }

  const Bitmap checkers = Checkers();
  Bitmap screen = FilledBitmap(280, 195, kPanel);
  Canvas canvas{screen};
};

TEST_F(CanvasTest, DrawsEveryKindOfThing) {
  DrawScene();
  EXPECT_TRUE(MatchesReference(screen, "canvas"));
}

TEST_F(CanvasTest, AClipOnlyChoosesPixels) {
  DrawScene();
  const Bitmap whole = Crop(screen, screen.Bounds());

  std::mt19937 random(1);
  for (int round = 0; round < 4; ++round) {
    screen.Erase(kPanel);
    const int tileWidth = 17 + random() % 60, tileHeight = 13 + random() % 40;
    for (int y = -3; y < screen.Height(); y += tileHeight) {
      for (int x = -5; x < screen.Width(); x += tileWidth) {
        const CanvasScope scope(canvas);
        canvas.ClipRect(IntRect::At(x, y, tileWidth, tileHeight));
        DrawScene();
      }
    }
    EXPECT_TRUE(SamePixels(screen, whole)) << tileWidth << "x" << tileHeight;
  }
}

TEST_F(CanvasTest, UprightShapesCoverExactlyTheirPixels) {
  const Paint white{.color = kWhite};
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
    EXPECT_TRUE(SamePixels(Crop(screen, expected), FilledBitmap(expected.Width(), expected.Height(), kWhite)));
  }
}

TEST_F(CanvasTest, BlendsSourceOverBackdrop) {
  screen.Erase(kBlue);
  canvas.DrawRect({0, 0, 1, 1}, {.color = WithAlpha(kRed, 0x80)});
  canvas.DrawBitmap(FilledBitmap(1, 1, WithAlpha(kRed, 0x80)), 1, 0);
  canvas.DrawBitmap(FilledBitmap(1, 1, kRed), 2, 0, {.color = WithAlpha(kBlack, 0x80)});
  canvas.DrawBitmapRect(FilledBitmap(7, 7, WithAlpha(kRed, 0x80)), Rect{3, 0, 5, 1});
  EXPECT_TRUE(SamePixels(Crop(screen, {0, 0, 5, 1}), FilledBitmap(5, 1, 0xFF80007F)));
  EXPECT_EQ(InkBounds(screen, kBlue), (IntRect{0, 0, 5, 1}));
}

TEST_F(CanvasTest, AQuarterTurnMovesPixelsWithoutSmearingThem) {
  screen.Erase();
  canvas.Rotate(90, {8, 8});
  canvas.DrawBitmap(checkers, 0, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(screen.At(15 - y, x), checkers.At(x, y)) << x << ", " << y;
}

TEST_F(CanvasTest, SurvivesAbsurdGeometry) {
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
  Canvas unbound;
  DrawShapes(unbound);
  DrawPictures(unbound, checkers);
  DrawWords(unbound);
}

TEST_F(CanvasTest, ALongJaggedPathGetsAllTheCellsItNeeds) {
  screen.Erase();
  Path comb;
  comb.MoveTo({0, 195});
  for (int x = 0; x <= 280; ++x) comb.LineTo({static_cast<float>(x), x % 2 ? 0.0f : 190.0f});
  comb.LineTo({280, 195});
  canvas.ClipPath(comb);
  canvas.DrawPaint({.color = kWhite});
  for (int x = 0; x < 280; ++x) ASSERT_NEAR(AlphaOf(screen.At(x, 95)), 128, 3) << x;
}

TEST_F(CanvasTest, RecoversFromEveryFailedAllocation) {
  ForEachFailedAllocation([&] {
    DrawScene();
    host::FailAllocation(0);
    screen.Erase(kPanel);
    DrawScene();
    EXPECT_TRUE(MatchesReference(screen, "canvas"));
  });
}

TEST_F(CanvasTest, PurgingGivesAllMemoryBack) {
  Font().Metrics();  // loads the built-in font, which stays
  const host::PoolMark mark;
  DrawScene();
  EXPECT_GT(mark.LiveBlocks(), 0u);
  PurgeCaches();
  EXPECT_EQ(mark.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace gfx
