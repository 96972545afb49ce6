#pragma once

#include "gui/widget/text_widget.h"

// A small text in a box that fits it: the tooltip. It starts hidden; its owner places and shows it.
class CTextBadge final : public CWidget {
 public:
  void SetText(const CHAR16* text);

  void OnXChanged() override;
  void OnYChanged() override;
  void OnWidthChanged() override;

 protected:
  bool Build() override;

 private:
  CTextWidget* text_ = nullptr;
};
