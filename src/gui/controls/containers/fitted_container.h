#pragma once

#include "gui/controls/base/control.h"
#include "gui/controls/layouts/measuring_layout.h"

// What the group and the tree node share: children under a measuring layout, whose height the container takes when
// it has Attr::AutoHeight.
class CFittedContainer : public CControl {
 public:
  void ApplyAttributes(AttributeList attributes) override;
  CElement* GetChildHost() override { return host_; }

  void OnHeightChanged() override;

 protected:
  // For Build. False when memory is short, or was for the layout.
  [[nodiscard]] bool BuildHost(CMeasuringLayout* layout);

  CElement* host_ = nullptr;

 private:
  CMeasuringLayout* layout_ = nullptr;  // the host's
  bool followsLayout_ = false;
};
