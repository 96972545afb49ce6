#pragma once

#include "gui/controls/layouts/orientation.h"
#include "gui/element/layout.h"

// Puts the visible children one after the other, in a column or a row. It leaves the other axis alone.
class CBoxLayout final : public CLayout {
 public:
  void SetOrientation(Orientation orientation) { orientation_ = orientation; }
  void SetStart(int32_t start) { start_ = start; }
  void SetSpacing(int32_t spacing) { spacing_ = spacing; }

  void LayOut(CElement& host) override;

 private:
  Orientation orientation_ = Orientation::Vertical;
  int32_t start_ = 0;
  int32_t spacing_ = 0;
  bool placing_ = false;
};
