#pragma once

#include "gui/controls/base/responsive_control.h"

// A picture, with a second one laid over it while it is hovered. Raises nothing.
class CImage : public CResponsiveControl {
 public:
  void ApplyAttributes(AttributeList attributes) override;
  CElement* GetChildHost() override { return picture_; }
  void UpdateStateColors() override;

  void OnWidthChanged() override;
  void OnHeightChanged() override;

 protected:
  bool Build() override;

  // Both fill the content element.
  CElement* picture_ = nullptr;
  CElement* overlay_ = nullptr;
};
