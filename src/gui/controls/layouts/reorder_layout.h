#pragma once

#include "gui/controls/layouts/swap_layout.h"

// A column or a row, along which the children can be dragged. It makes the host as long as they need.
class CReorderLayout final : public CSwapLayout {
 public:
  // They take effect at the next LayOut. Lengths are in pixels of the screen.
  Orientation orientation = Orientation::Horizontal;
  int32_t margin = 0;  // before the first child and behind the last
  int32_t spacing = 0;

 private:
  void PlaceChildren(CElement& host) override;
  Orientation SwapAxis() const override { return orientation; }
  DragLimits RoomFor(const CElement& host, const CElement& child, ScreenPoint slot) const override;
  bool IsVertical() const { return orientation == Orientation::Vertical; }
};
