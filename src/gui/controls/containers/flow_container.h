#pragma once

#include "gui/controls/base/control.h"
#include "gui/controls/layouts/flow_layout.h"

// Tiles in rows that wrap, which the pointer can rearrange. The focus order then runs from left to right. Raises no
// events.
class CFlowContainer final : public CControl {
 public:
  void ApplyAttributes(AttributeList attributes) override;
  CElement* GetChildHost() override { return flow_; }

  void OnPointerUp(const PointerEvent& event) override;
  bool OnKey(ActionCode action) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void Notify(Notification code) override;

 private:
  bool Build() override;

  CElement* flow_ = nullptr;
  Ref<CFlowLayout> layout_;
};
