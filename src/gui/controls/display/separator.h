#pragma once

#include "gui/controls/base/control.h"
#include "gui/controls/display/line_widget.h"

// A line between groups of items, in the normal text colour. It goes to the middle of the control's height whenever
// the control's y is set. Raises nothing.
class CSeparator final : public CControl {
 public:
  void ApplyAttributes(AttributeList attributes) override;

  void OnXChanged() override { line_->GetElement().SetX(0); }
  void OnYChanged() override { line_->GetElement().SetY(GetContentElement().GetHeight() / 2); }
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  bool Build() override;

  CLineWidget* line_ = nullptr;
};
