// The outlines of curved and stroked shapes, by AGG.
#pragma once

#include "gfx/path.h"

namespace gfx {

void AddRoundRect(Path& path, const Rect& rect, float radius);
// A band of `width` along the rectangle's edge, half inside and half outside.
void AddRoundRectStroke(Path& path, const Rect& rect, float radius, float width);
// With flat ends and mitred corners.
void AddPolylineStroke(Path& path, std::span<const Point> points, float width);

}  // namespace gfx
