#pragma once

#include "gui/controls/base/responsive_control.h"
#include "gui/widget/text_widget.h"

// A text, on one line or wrapped, that can size itself. Raises Clicked.
class CLabel : public CResponsiveControl {
 public:
  CTextWidget& GetTextWidget() const { return *textWidget_; }

  void ApplyAttributes(AttributeList attributes) override;
  void SetText(ItemData text) override;
  CElement* GetChildHost() override { return &TextElement(); }
  void UpdateStateColors() override;

  void OnClick(const PointerEvent& event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 protected:
  bool Build() override;

 private:
  CElement& TextElement() const { return textWidget_->GetElement(); }
  void ShowText(const CHAR16* text);
  void FitToText();

  CTextWidget* textWidget_ = nullptr;
  int32_t fixedHeight_ = 0;  // 0: none. With an automatic height it is the least
};
