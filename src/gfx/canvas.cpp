/*
 * Turns drawing calls into fills of a target bitmap, through a transform and a clip that later
 * calls build on. Shapes become paths and meet in FillOutline, which rasterises them straight into
 * a Painter or, when blurred, into a mask first; whole-pixel rectangles, bitmaps and glyph masks
 * reach the Painter without a path. The public drawing calls give up on an empty clip, directly or
 * in the call they forward to, and the private helpers rely on that test. It also keeps target_
 * from being followed while it is null.
 */
#include "gfx/canvas.h"

#include <array>
#include <cstring>

#include "gfx/font/glyph_cache.h"
#include "gfx/raster/outlines.h"
#include "gfx/raster/painter.h"
#include "gfx/raster/pixel_rows.h"
#include "platform/global.h"

namespace gfx {
namespace {

// A glow is drawn again from the same shape whenever its control repaints, and boxes of one size glow alike. The blur
// is what costs, and it depends on nothing but the sharp mask and the blur, so the last few are kept.
struct BlurredShape {
  Blur blur;
  Mask sharp;
  Mask soft;
};
constexpr size_t kBlurredShapesKept = 2;
constinit Global<std::array<BlurredShape, kBlurredShapesKept>> gBlurredShapes;
// Counts misses and is never reset; its remainder by 2 fills the slots in turn, 0, 1, 0, so a miss
// replaces the older entry. Hits do not move it.
constinit size_t gNextBlurredShape = 0;

// Equal bounds come first, because memcmp reads a.Size() bytes from both masks. Position counts
// too: the same shape one pixel further is a miss.
bool HoldSame(const Mask& a, const Mask& b) {
  if (a.Bounds() != b.Bounds()) return false;
  return a.Size() == 0 ||
         memcmp(a.At(a.Bounds().left, a.Bounds().top), b.At(b.Bounds().left, b.Bounds().top), a.Size()) == 0;
}

// Empty without memory, as the blur itself would be.
const Mask& BlurredShapeOf(Mask&& sharp, const Blur& blur) {
  for (const BlurredShape& kept : *gBlurredShapes) {
    // An empty `soft` marks a slot that is unused or whose blur came to nothing, so such a blur is
    // tried again. The reference returned is good until a later miss refills the slot or
    // PurgeCaches clears it.
    if (kept.blur == blur && kept.soft.Size() != 0 && HoldSame(kept.sharp, sharp)) return kept.soft;
  }
  BlurredShape& slot = (*gBlurredShapes)[gNextBlurredShape++ % kBlurredShapesKept];
  slot.blur = blur;
  slot.sharp = std::move(sharp);
  // Made from the slot's mask, since `sharp` has just been moved from.
  slot.soft = Blurred(slot.sharp, blur);
  return slot.soft;
}

bool IsBlurred(const Paint& paint) { return paint.blur.radius > 0; }

bool IsUpright(Point from, Point to) { return from.x == to.x || from.y == to.y; }

Rect Between(Point a, Point b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The rightmost factor acts first: `from`'s corner goes to the origin, is scaled there, then goes
// to `to`'s corner. With 0..10 onto 20..40, x = 5 becomes 10 and then 30. `from` must have an
// area, as its sides are divisors.
Matrix Stretching(const Rect& from, const Rect& to) {
  return Matrix::Translation(to.left, to.top) *
         Matrix::Scaling(to.Width() / from.Width(), to.Height() / from.Height()) *
         Matrix::Translation(-from.left, -from.top);
}

// `factor` must cover the bounds of `mask`, since both are read at the same pixel. A factor of
// kOpaque leaves a value as it is, and 0 clears it.
void MultiplyMask(Mask& mask, const Mask& factor) {
  const IntRect& bounds = mask.Bounds();
  for (int y = bounds.top; y < bounds.bottom; ++y)
    for (int x = bounds.left; x < bounds.right; ++x) *mask.At(x, y) = *mask.At(x, y) * *factor.At(x, y) / kOpaque;
}

}  // namespace

void Canvas::SetBitmap(Bitmap& target) {
  target_ = &target;
  matrix_ = {};
  clip_ = {target.Bounds(), nullptr};
}

// The new step is multiplied on the right, so it acts before the earlier ones: after Scale(2, 2),
// Translate(10, 0) moves by 20 pixels.
void Canvas::Translate(float dx, float dy) { matrix_ = matrix_ * Matrix::Translation(dx, dy); }

void Canvas::Scale(float x, float y) { matrix_ = matrix_ * Matrix::Scaling(x, y); }

void Canvas::Rotate(float degrees, Point pivot) { matrix_ = matrix_ * Matrix::Rotation(degrees, pivot); }

void Canvas::ClipRect(const Rect& rect) {
  if (rect.IsEmpty()) {
    clip_ = {};
  } else if (matrix_.IsUpright()) {
    // Only the bounds shrink. A shape set earlier stays, and its mask may then reach beyond them.
    clip_.bounds = clip_.bounds.Intersection(Round(matrix_.MapRect(rect)));
  } else {
    Path turned;
    turned.AddRect(rect);
    ClipPath(turned);
  }
}

void Canvas::ClipPath(const Path& path, bool antiAlias) {
  if (IsClippedAway()) return;
  const Shape shape{path, matrix_, antiAlias, target_->Bounds()};
  // The clip is emptied before anything can fail, so a failure below hides later drawing instead
  // of letting it spill outside the path.
  const Clip outer = std::exchange(clip_, {});
  const IntRect bounds = shape.Bounds().Intersection(outer.bounds);
  // A new shape rather than a change to the old one, which a CanvasScope may still hold for
  // restoring.
  const auto inner = Ref<ClipShape>::Adopt(new ClipShape);
  if (!inner || !inner->mask.Allocate(bounds) || !Rasterize(shape, inner->mask)) return;
  if (outer.shape) MultiplyMask(inner->mask, outer.shape->mask);
  clip_ = {bounds, inner};
}

void Canvas::DrawPaint(const Paint& paint) {
  if (!IsClippedAway()) Painter(*target_, clip_, matrix_, paint).FillRect(clip_.bounds);
}

void Canvas::DrawRect(const Rect& rect, const Paint& paint) { DrawRoundRect(rect, 0, paint); }

void Canvas::DrawRoundRect(const Rect& rect, float radius, const Paint& paint) {
  if (IsClippedAway() || rect.IsEmpty()) return;
  if (paint.style == PaintStyle::Fill && radius <= 0) return FillRect(rect, paint);

  Path outline;
  if (paint.style == PaintStyle::Fill) {
    AddRoundRect(outline, rect, radius);
  } else if (paint.strokeWidth > 0 && paint.antiAlias) {
    AddRoundRectStroke(outline, rect, radius, paint.strokeWidth);
  } else {
    // A line between two pixels would take both or neither, so odd widths go through the pixels' centres.
    const int width = std::max(Round(paint.strokeWidth), 1);
    // Width 3 on an edge at x = 10 is centred on 10.5 and covers 9 to 12, three whole columns;
    // width 2 needs no shift.
    const float shift = width % 2 / 2.0f;
    AddRoundRectStroke(outline, rect.Moved(shift, shift), radius, width);
  }
  FillOutline(outline, matrix_, paint);
}

void Canvas::FillRect(const Rect& rect, const Paint& paint) {
  if (matrix_.IsUpright() && !IsBlurred(paint)) {
    const Rect placed = matrix_.MapRect(rect);
    const IntRect pixels = Round(placed);
    // Without smoothing, or with edges that already lie on whole pixels, no path is needed. An
    // edge mapped to 10.5 under anti-aliasing goes on to the rasteriser, which can cover a pixel
    // in part.
    if (!paint.antiAlias || ToRect(pixels) == placed) return Painter(*target_, clip_, matrix_, paint).FillRect(pixels);
  }
  Path outline;
  outline.AddRect(rect);
  FillOutline(outline, matrix_, paint);
}

// `matrix` places the outline, while the painter gets matrix_ with the paint. They differ for
// hairlines, whose points are mapped beforehand.
void Canvas::FillOutline(const Path& outline, const Matrix& matrix, const Paint& paint) {
  const int margin = BlurMargin(paint.blur);
  // Grown by the margin, because a shape just outside the bitmap can still blur into it.
  const Shape shape{outline, matrix, paint.antiAlias, target_->Bounds().Grown(margin)};
  Painter painter(*target_, clip_, matrix_, paint);
  if (!IsBlurred(paint)) {
    Rasterize(shape, clip_.bounds, painter);
    return;
  }
  // What lies further from the clip than the blur reaches cannot show in it.
  Mask sharp;
  // The mask is cut by the clip, so the same shape under another clip may miss in the cache.
  if (sharp.Allocate(shape.Bounds().Intersection(clip_.bounds.Grown(margin))) && Rasterize(shape, sharp))
    painter.FillMask(BlurredShapeOf(std::move(sharp), paint.blur), 0, 0);
}

void Canvas::FillMask(const Mask& mask, int x, int y, const Paint& paint) {
  Painter(*target_, clip_, matrix_, paint).FillMask(mask, x, y);
}

void Canvas::DrawLine(Point from, Point to, const Paint& paint) {
  const Point ends[] = {from, to};
  DrawPolyline(ends, paint);
}

void Canvas::DrawPolyline(std::span<const Point> points, const Paint& paint) {
  if (IsClippedAway()) return;
  // Written as a negation so that a width that is not a number also ends up as a hairline.
  if (!(paint.strokeWidth > 0)) return DrawHairline(points, paint);
  // With flat ends, such a line is a rectangle and can use FillRect's short cut: (10, 5) to (20,
  // 5) at width 2 gives 10, 4, 20, 6.
  if (points.size() == 2 && IsUpright(points[0], points[1])) {
    const Rect line = Between(points[0], points[1]);
    const float half = paint.strokeWidth / 2;
    return FillRect(line.Width() > 0 ? Rect{line.left, line.top - half, line.right, line.top + half}
                                     : Rect{line.left - half, line.top, line.left + half, line.bottom},
                    paint);
  }
  Path outline;
  AddPolylineStroke(outline, points, paint.strokeWidth);
  FillOutline(outline, matrix_, paint);
}

// Stroked after the transform, through the centres of the pixels.
void Canvas::DrawHairline(std::span<const Point> points, const Paint& paint) {
  Vector<Point> placed;
  if (!placed.AppendAll(points)) return;
  for (Point& point : placed) point = matrix_.Map(point);
  if (placed.size() == 2 && IsUpright(placed[0], placed[1])) return DrawUprightHairline(placed[0], placed[1], paint);

  Path outline;
  AddPolylineStroke(outline, placed, 1);
  // The points are mapped already, so only the half-pixel shift is passed; matrix_ here would
  // transform them twice and scale the width.
  FillOutline(outline, Matrix::Translation(0.5f, 0.5f), paint);
}

// Rules and carets are sharp: exactly one row or column of pixels.
void Canvas::DrawUprightHairline(Point from, Point to, const Paint& paint) {
  const Rect line = Between(from, to);
  const IntRect ends = Round(line);
  // Across the line the position is floored, along it the ends are rounded: (2.6, 7.9) to (9.4,
  // 7.9) fills columns 3 to 8 of row 7.
  const int column = Floor(line.left), row = Floor(line.top);
  Path outline;
  outline.AddRect(ToRect(line.Width() > 0 ? IntRect{ends.left, row, ends.right, row + 1}
                                          : IntRect{column, ends.top, column + 1, ends.bottom}));
  FillOutline(outline, {}, paint);
}

void Canvas::DrawBitmap(const Bitmap& bitmap, int x, int y, const Paint& paint) {
  DrawBitmapRect(bitmap, ToRect(bitmap.Bounds().Moved(x, y)), paint);
}

void Canvas::DrawSolid(Pixel pixel, bool opaque, const IntRect& place, const Paint& paint) {
  if (IsClippedAway() || place.IsEmpty() || AlphaOf(paint.color) == 0) return;
  if (matrix_.IsTranslation()) {
    return Painter(*target_, clip_, matrix_, paint)
        .DrawSolid(pixel, opaque, place.Moved(Round(matrix_.dx), Round(matrix_.dy)));
  }
  // Turned or scaled, its edges are smoothed as a picture's are.
  Bitmap bitmap;
  if (!bitmap.Allocate(place.Width(), place.Height())) return;
  FillRow(bitmap.Pixels(), pixel);
  bitmap.SetOpaque(opaque);
  DrawBitmap(bitmap, place.left, place.top, paint);
}

void Canvas::DrawBitmapRect(const Bitmap& bitmap, const Rect& destination, const Paint& paint) {
  DrawBitmapRect(bitmap, bitmap.Bounds(), destination, paint);
}

void Canvas::DrawBitmapRect(const Bitmap& bitmap, const IntRect& source, const Rect& destination, const Paint& paint) {
  // Not empty means that `source` has an area too, which Stretching needs.
  const IntRect present = source.Intersection(bitmap.Bounds());
  if (IsClippedAway() || present.IsEmpty() || destination.IsEmpty() || AlphaOf(paint.color) == 0) return;
  Painter painter(*target_, clip_, matrix_, paint);
  // The scale comes from the whole of `source`, not from `present`: a source 20 wide on a bitmap
  // 10 wide, drawn to 0..40, is doubled and fills only 0..20.
  const Matrix toTarget = matrix_ * Stretching(ToRect(source), destination);
  if (toTarget.IsTranslation()) return painter.DrawPixels(bitmap, present, Round(toTarget.dx), Round(toTarget.dy));

  const std::optional<PixelMap> map = PixelMap::Inverting(toTarget);
  // A transform without an inverse, such as a scale of 0, flattens the picture to no area.
  if (!map) return;
  const Rect placed = toTarget.MapRect(ToRect(present));
  // Upright pictures end on whole pixels, with their border pixels extended outwards. Turned ones
  // take in each pixel they touch and fade to transparent at the edge.
  if (toTarget.IsUpright())
    painter.DrawSamples({bitmap, present, *map, BitmapSampler::Edge::Extend}, Round(placed));
  else
    painter.DrawSamples({bitmap, present, *map, BitmapSampler::Edge::Transparent}, RoundOut(placed));
}

void Canvas::DrawText(std::u16string_view text, Point origin, const Paint& paint) {
  if (paint.textAlign != TextAlign::Left) origin.x -= AlignedOffset(paint.textAlign, paint.font.Measure(text));
  while (!text.empty()) {
    const char32_t character = TakeCharacter(text);
    DrawGlyph(character, origin, paint);
    // The pen moves in untransformed units; DrawGlyph maps each origin, so scaling and rotation
    // apply to the advances as well.
    origin.x += paint.font.Advance(character);
  }
}

void Canvas::DrawGlyph(char32_t character, Point origin, const Paint& paint) {
  if (IsClippedAway()) return;
  const Point at = matrix_.Map(origin);
  if (matrix_.IsTranslation()) {
    if (const Mask* mask = GlyphMask(paint.font, character, paint.blur))
      FillMask(*mask, Round(at.x), Round(at.y), paint);
    return;
  }
  const int x = Floor(at.x), y = Floor(at.y);
  // Only the fraction of the position goes into the glyph's matrix; FillMask adds the whole
  // pixels. Floor keeps the fraction from going negative: -1.25 splits into -2 and 0.75.
  const Matrix withinPixel{matrix_.xx, matrix_.xy, at.x - x, matrix_.yx, matrix_.yy, at.y - y};
  FillMask(TransformedGlyphMask(paint.font, character, paint.blur, withinPixel), x, y, paint);
}

void PurgeCaches() {
  PurgeGlyphCache();
  FreeRasterizerMemory();
  *gBlurredShapes = {};
}

}  // namespace gfx
