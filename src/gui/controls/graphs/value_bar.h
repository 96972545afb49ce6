#pragma once

#include "gui/controls/base/control.h"

// The text of a value bar, whatever its value kind. A lone uint32_t will do for a percentage.
struct BarValue {
  uint32_t value = 0;
  uint32_t scale = 0;  // the value of a full bar; 0 means 100
};

// A bar that grows from the left, in whole percent. Raises nothing.
class CValueBar final : public CControl {
 public:
  CElement& GetBar() const { return *bar_; }

  void ApplyAttributes(AttributeList attributes) override;
  void SetText(ItemData text) override;
  void SetState(ControlState state) override;
  CElement* GetChildHost() override { return &GetElement(); }

  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  bool Build() override;

  CElement* bar_ = nullptr;
};
