#pragma once

#include <span>
#include <string_view>

#include "gfx/bitmap.h"
#include "gfx/paint.h"
#include "gfx/path.h"
#include "gfx/raster/clip.h"

namespace gfx {

// Draws into a bitmap, source over backdrop. A clip only chooses pixels: those inside it get exactly the values that
// they would get without it. What cannot be drawn for lack of memory is left out.
class Canvas {
 public:
  // Draws nothing until it is given a bitmap.
  constexpr Canvas() = default;
  explicit Canvas(Bitmap& target) { SetBitmap(target); }

  // Also resets transform and clip. Call it again when the bitmap has changed size.
  void SetBitmap(Bitmap& target);

  void Translate(float dx, float dy);
  void Scale(float x, float y);
  void Rotate(float degrees, Point pivot = {});

  // Each narrows the clip.
  void ClipRect(const Rect& rect);
  void ClipRect(const IntRect& rect) { ClipRect(ToRect(rect)); }
  void ClipPath(const Path& path, bool antiAlias = true);
  // In the bitmap's pixels: nothing is drawn outside it.
  const IntRect& ClipBounds() const { return clip_.bounds; }

  // Fills the whole clip.
  void DrawPaint(const Paint& paint);
  void DrawRect(const Rect& rect, const Paint& paint);
  // A radius of 0 or less gives a plain rectangle.
  void DrawRoundRect(const Rect& rect, float radius, const Paint& paint);
  // Lines are stroked whatever the paint's style, and end flat. A hairline covers the pixels that its points name.
  void DrawLine(Point from, Point to, const Paint& paint);
  void DrawPolyline(std::span<const Point> points, const Paint& paint);

  void DrawBitmap(const Bitmap& bitmap, int x, int y, const Paint& paint = {});
  // As DrawBitmap would draw a bitmap of `place`'s size whose pixels all are `pixel` (premultiplied) and which says
  // that it is opaque when `opaque` is set, without the bitmap.
  void DrawSolid(Pixel pixel, bool opaque, const IntRect& place, const Paint& paint = {});
  // Stretches, with smoothing, the whole bitmap or its part `source`.
  void DrawBitmapRect(const Bitmap& bitmap, const Rect& destination, const Paint& paint = {});
  void DrawBitmapRect(const Bitmap& bitmap, const IntRect& source, const Rect& destination, const Paint& paint = {});

  // One line with its baseline at origin.y, placed about origin.x as the paint's alignment says.
  void DrawText(std::u16string_view text, Point origin, const Paint& paint);
  void DrawGlyph(char32_t character, Point origin, const Paint& paint);

 private:
  friend class CanvasScope;

  bool IsClippedAway() const { return clip_.bounds.IsEmpty(); }
  void FillRect(const Rect& rect, const Paint& paint);
  void FillOutline(const Path& outline, const Matrix& matrix, const Paint& paint);
  void FillMask(const Mask& mask, int x, int y, const Paint& paint);
  void DrawHairline(std::span<const Point> points, const Paint& paint);
  void DrawUprightHairline(Point from, Point to, const Paint& paint);

  Bitmap* target_ = nullptr;
  Matrix matrix_;
  Clip clip_;
};

// Saves a canvas's transform and clip, and restores them at the end of the scope.
class CanvasScope {
 public:
  explicit CanvasScope(Canvas& canvas) : canvas_(canvas), matrix_(canvas.matrix_), clip_(canvas.clip_) {}
  CanvasScope(const CanvasScope&) = delete;
  CanvasScope& operator=(const CanvasScope&) = delete;
  ~CanvasScope() {
    canvas_.matrix_ = matrix_;
    canvas_.clip_ = std::move(clip_);
  }

 private:
  Canvas& canvas_;
  Matrix matrix_;
  Clip clip_;
};

// Gives back the memory of cached glyphs and the rasteriser's work space.
void PurgeCaches();

}  // namespace gfx
