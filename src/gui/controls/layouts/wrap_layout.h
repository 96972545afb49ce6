#pragma once

#include <optional>

#include "gfx/geometry.h"
#include "gui/controls/layouts/measuring_layout.h"

// Puts each child on the first free spot, row by row. Children that are excluded from the layout stay where they are,
// and the others go round them. Hidden children keep their room. Meant for a few dozen children at most.
class CWrapLayout final : public CMeasuringLayout {
 public:
  enum class Mode {
    FromTopLeft,
    FromBottomRight,  // the last child first, with fixed distances; further rows go above
  };

  void SetMode(Mode mode) { mode_ = mode; }

 private:
  void PlaceChildren(CElement& host) override;
  bool MeasuresPastHiddenChild() const override { return false; }

  CElement* First(const CElement& host) const;
  CElement* Next(const CElement& child) const;
  gfx::IntRect SpotFromTopLeft(const CElement& host, const CElement& child) const;
  gfx::IntRect SpotFromBottomRight(const CElement& host, const CElement& child) const;
  std::optional<gfx::IntRect> FindObstacle(const CElement& host, const CElement& child, const gfx::IntRect& spot) const;

  Mode mode_ = Mode::FromTopLeft;
  bool anyExcluded_ = false;  // of the children being placed: most hosts have none to look round
};
