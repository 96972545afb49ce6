#pragma once

#include "gui/controls/layouts/orientation.h"
#include "gui/widget/widget.h"

// Any other value draws nothing.
enum class LineStyle : int32_t {
  Hairline = 0,  // along the bottom or the right edge
  Bar = 1,
  FadesToLeft = 4,
  FadesToRight = 5,
  FadesToBothEnds = 6,
};

// A rule across its element, in the element's colour. Whoever changes a field invalidates the element.
class CLineWidget final : public CWidget {
 public:
  void Paint(gfx::Canvas& canvas) override;

  LineStyle style = LineStyle::Bar;
  Orientation orientation = Orientation::Horizontal;

 private:
  void PaintHairline(gfx::Canvas& canvas) const;
  void PaintBar(gfx::Canvas& canvas, const gfx::RadialGradient& shading = {}) const;
  gfx::RadialGradient FadeFrom(int32_t x, int32_t radius, gfx::Color edge) const;
};
