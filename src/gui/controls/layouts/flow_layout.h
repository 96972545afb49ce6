#pragma once

#include "gui/controls/layouts/swap_layout.h"

// Rows that wrap at the host's width. A child can be dragged anywhere inside the margins, and swaps along its row.
class CFlowLayout final : public CSwapLayout {
 public:
  // In pixels of the screen. They take effect at the next LayOut.
  ScreenPoint margin;
  ScreenPoint spacing;

 private:
  void PlaceChildren(CElement& host) override;
  Orientation SwapAxis() const override { return Orientation::Horizontal; }
  DragLimits RoomFor(const CElement& host, const CElement& child, ScreenPoint slot) const override;
};
