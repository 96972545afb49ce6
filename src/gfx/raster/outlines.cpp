#include "gfx/raster/outlines.h"

#include <agg_math_stroke.h>
#include <agg_rounded_rect.h>

#include "platform/library_call.h"

namespace gfx {
namespace {

// Keeps the chords of an arc within a thirtieth of a pixel of it.
constexpr double kArcPrecision = 4;
constexpr float kMaxRadius = 1 << 14;

bool NextVertex(agg::rounded_rect& shape, Point& point) {
  const LibraryCall guard;
  double x = 0, y = 0;
  const bool found = agg::is_vertex(shape.vertex(&x, &y));
  point = {static_cast<float>(x), static_cast<float>(y)};
  return found;
}

agg::rounded_rect MakeRoundRect(const Rect& rect, float radius) {
  const LibraryCall guard;
  agg::rounded_rect shape(rect.left, rect.top, rect.right, rect.bottom, radius);
  shape.approximation_scale(kArcPrecision);
  shape.rewind(0);
  return shape;
}

// What AGG expects to hand the corners of a stroke to.
struct PolygonWriter {
  using value_type = agg::point_d;
  Path& path;
  bool started = false;

  void add(const agg::point_d& vertex) {
    const Point point{static_cast<float>(vertex.x), static_cast<float>(vertex.y)};
    std::exchange(started, true) ? path.LineTo(point) : path.MoveTo(point);
  }
  void remove_all() {}
};

using Stroker = agg::math_stroke<PolygonWriter>;

double Distance(const agg::vertex_dist& from, const agg::vertex_dist& to) {
  return agg::calc_distance(from.x, from.y, to.x, to.y);
}

// The cap at the first corner, and one side of the stroke from there on.
void AddStrokeSide(Stroker& stroker, PolygonWriter& out, std::span<const agg::vertex_dist> corners) {
  stroker.calc_cap(out, corners[0], corners[1], Distance(corners[0], corners[1]));
  for (size_t i = 1; i + 1 < corners.size(); ++i) {
    const auto &before = corners[i - 1], &corner = corners[i], &after = corners[i + 1];
    stroker.calc_join(out, before, corner, after, Distance(before, corner), Distance(corner, after));
  }
}

}  // namespace

void AddRoundRect(Path& path, const Rect& rect, float radius) {
  radius = std::min({radius, rect.Width() / 2, rect.Height() / 2, kMaxRadius});
  if (!(radius > 0)) return path.AddRect(rect);
  agg::rounded_rect shape = MakeRoundRect(rect, radius);
  Point point;
  NextVertex(shape, point);
  path.MoveTo(point);
  while (NextVertex(shape, point)) path.LineTo(point);
}

void AddRoundRectStroke(Path& path, const Rect& rect, float radius, float width) {
  const float half = width / 2;
  AddRoundRect(path, rect.Grown(half), radius > 0 ? radius + half : 0);
  if (rect.Grown(-half).IsEmpty()) return;
  AddRoundRect(path, rect.Grown(-half), radius - half);
  path.ReverseLastPolygon();
}

void AddPolylineStroke(Path& path, std::span<const Point> points, float width) {
  Vector<agg::vertex_dist> corners;
  for (size_t i = 0; i < points.size(); ++i) {
    const bool repeats = i > 0 && points[i] == points[i - 1];
    if (!repeats && !corners.Append({points[i].x, points[i].y})) return;
  }
  if (corners.size() < 2) return;

  Stroker stroker;
  stroker.width(width);
  PolygonWriter out{path};
  AddStrokeSide(stroker, out, corners);
  std::reverse(corners.begin(), corners.end());
  AddStrokeSide(stroker, out, corners);
}

}  // namespace gfx
