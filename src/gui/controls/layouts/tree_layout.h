#pragma once

#include "gui/controls/layouts/measuring_layout.h"

// Stacks the visible children, all indented by one step. Depth comes from nesting one such layout in another.
class CTreeLayout final : public CMeasuringLayout {
 public:
  static int32_t Indent();

 private:
  void PlaceChildren(CElement& host) override;
  bool MeasuresPastHiddenChild() const override { return true; }
};
