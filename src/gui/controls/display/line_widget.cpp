#include "gui/controls/display/line_widget.h"

#include <algorithm>

void CLineWidget::Paint(gfx::Canvas& canvas) {
  const int32_t width = GetElement().GetWidth();
  switch (style) {
    case LineStyle::Hairline: return PaintHairline(canvas);
    case LineStyle::Bar: return PaintBar(canvas);
    case LineStyle::FadesToLeft: return PaintBar(canvas, FadeFrom(width, width, gfx::kTransparent));
    case LineStyle::FadesToRight:
      return PaintBar(canvas, FadeFrom(0, width, gfx::WithAlpha(GetElement().GetColor(), 0)));
    case LineStyle::FadesToBothEnds: return PaintBar(canvas, FadeFrom(width / 2, width / 2, gfx::kTransparent));
  }
}

void CLineWidget::PaintHairline(gfx::Canvas& canvas) const {
  const int32_t width = GetElement().GetWidth(), height = GetElement().GetHeight();
  const gfx::Paint paint{.color = GetElement().GetColor()};
  if (orientation == Orientation::Horizontal) {
    canvas.DrawLine(gfx::PointAt(0, height - 1), gfx::PointAt(width, height - 1), paint);
  } else {
    canvas.DrawLine(gfx::PointAt(width - 1, 0), gfx::PointAt(width - 1, height), paint);
  }
}

void CLineWidget::PaintBar(gfx::Canvas& canvas, const gfx::RadialGradient& shading) const {
  const int32_t width = GetElement().GetWidth(), height = GetElement().GetHeight();
  const bool horizontal = orientation == Orientation::Horizontal;
  const float thickness = std::max(horizontal ? height : width, 0);
  const gfx::Paint paint{.color = GetElement().GetColor(), .strokeWidth = thickness, .gradient = shading};
  if (horizontal) {
    canvas.DrawLine(gfx::PointAt(0, height / 2), gfx::PointAt(width, height / 2), paint);
  } else {
    canvas.DrawLine(gfx::PointAt(width / 2, 0), gfx::PointAt(width / 2, height), paint);
  }
}

gfx::RadialGradient CLineWidget::FadeFrom(int32_t x, int32_t radius, gfx::Color edge) const {
  return {gfx::PointAt(x, GetElement().GetHeight() / 2), static_cast<float>(radius), GetElement().GetColor(), edge};
}
