#pragma once

#include <array>

#include "gfx/geometry.h"
#include "platform/partners/fan_curve_table.h"

// The line that stands for a fan curve: up from the plot's bottom left corner, through the curve's points, and level
// to the plot's right edge.
using CurveOutline = std::array<gfx::Point, FanCurve::kPoints + 3>;

// The curve is in pixels from the plot's top left corner.
constexpr CurveOutline OutlineOf(const FanCurve& curve, const gfx::IntRect& plot) {
  CurveOutline outline;
  auto next = outline.begin();
  *next++ = gfx::PointAt(plot.left, plot.bottom);
  *next++ = gfx::PointAt(plot.left, plot.top + curve.duties.front());
  for (size_t index = 0; index < FanCurve::kPoints; ++index) {
    *next++ = gfx::PointAt(plot.left + curve.temperatures[index], plot.top + curve.duties[index]);
  }
  *next = gfx::PointAt(plot.right, plot.top + curve.duties.back());
  return outline;
}
