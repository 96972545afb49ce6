// One of everything that a canvas can draw. The host and the virtual machine must both make references/canvas.png of
// it.
#pragma once

#include "gfx/canvas.h"

namespace gfx::scene {

inline constexpr int kWidth = 280;
inline constexpr int kHeight = 195;
inline constexpr Color kPanel = 0xFF2B2C2D;
inline constexpr Color kAccent = 0xFF1CECFE;

inline Bitmap Checkers() {
  Bitmap bitmap;
  if (!bitmap.Allocate(16, 16)) return bitmap;
  // Cells are 4 pixels wide: (0, 0) is translucent white and (4, 0) is orange.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) bitmap.Row(y)[x] = Premultiply((x / 4 + y / 4) % 2 ? 0xFFFFA020 : 0x80FFFFFF);
  return bitmap;
}

inline void DrawShapes(Canvas& canvas) {
  const Paint stroke{.color = kWhite, .style = PaintStyle::Stroke, .strokeWidth = 1, .antiAlias = true};
  canvas.DrawRoundRect({10, 10, 60, 40}, 8, {.color = kAccent, .antiAlias = true, .blur = {6, BlurStyle::Outer}});
  // A stroke of width 1 centred on 70.5 covers 70 to 71, exactly one column of pixels.
  canvas.DrawRoundRect({70.5, 10.5, 120.5, 40.5}, 8, stroke);
  canvas.DrawRect({130, 10, 170, 40}, {.color = kAccent, .blur = {4}});
  canvas.DrawRect({180, 10, 220, 40}, {.color = kWhite, .style = PaintStyle::Stroke});
  // Runs past the top and right edges of the scene, with a radius larger than half of either side.
  canvas.DrawRoundRect({230, -10, 300, 40}, 99, {.color = 0x80FF4060, .antiAlias = true});
  // The gradient reaches 130 from x 140, which is just the line's span of 10 to 270.
  canvas.DrawLine({10, 52}, {270, 52}, {.strokeWidth = 4, .gradient = {{140, 52}, 130, kAccent, kTransparent}});

  // The repeated point makes a segment of no length, which has no direction of its own.
  const Point curve[] = {{10, 100}, {30, 70}, {30, 70}, {50, 90}, {80, 65}};
  // Takes back the three moves of 90, which would otherwise shift the pictures and words by 270.
  const CanvasScope scope(canvas);
  for (const Paint& paint : {Paint{.color = kAccent, .strokeWidth = 3, .antiAlias = true},
                             Paint{.color = kWhite, .strokeWidth = 2}, Paint{.color = kWhite, .antiAlias = true}}) {
    canvas.DrawPolyline(curve, paint);
    canvas.Translate(90, 0);
  }
}

inline void DrawPictures(Canvas& canvas, const Bitmap& picture) {
  // The colour weights add up to 1, so white stays white; orange 255, 160, 32 becomes about 176 in
  // all three channels.
  constexpr ColorMatrix kGrey = {.3, .6, .1, 0, 0, .3, .6, .1, 0, 0, .3, .6, .1, 0, 0, 0, 0, 0, 1, 0};
  canvas.DrawBitmap(picture, 10, 110);
  canvas.DrawBitmap(picture, 10, 130, {.color = WithAlpha(kBlack, 100)});
  canvas.DrawBitmapRect(picture, Rect{35, 110, 80, 146});
  canvas.DrawBitmapRect(picture, IntRect{4, 0, 12, 8}, Rect{90, 110, 126, 146}, {.colorMatrix = &kGrey});
  {
    const CanvasScope scope(canvas);
    // (150, 128) is the middle of the 16x16 picture drawn at (142, 120), so it turns in place.
    canvas.Rotate(30, {150, 128});
    canvas.DrawBitmap(picture, 142, 120);
  }
  const CanvasScope scope(canvas);
  Path hill;
  for (const Point point : {Point{175, 146}, {200, 108}, {220, 130}, {250, 112}, {270, 146}}) hill.LineTo(point);
  canvas.ClipPath(hill);
  // Larger than the hill on all sides, so the visible outline comes from the clip alone.
  canvas.DrawBitmapRect(picture, Rect{170, 105, 275, 150});
}

inline void DrawWords(Canvas& canvas) {
  const Font font{.size = 18};
  canvas.DrawText(u"Boot Загрузка", {10, 178}, {.color = kWhite, .font = font});
  canvas.DrawText(u"Glow", {170, 178}, {.color = kAccent, .blur = {2}, .font = font, .textAlign = TextAlign::Center});
  const CanvasScope scope(canvas);
  canvas.Rotate(-25, {220, 185});
  canvas.DrawText(u"900°", {220, 185}, {.color = kWhite, .font = font});
}

inline void Draw(Canvas& canvas, const Bitmap& checkers) {
  DrawShapes(canvas);
  DrawPictures(canvas, checkers);
  DrawWords(canvas);
}

}  // namespace gfx::scene
