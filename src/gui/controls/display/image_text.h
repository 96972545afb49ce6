#pragma once

#include "gui/controls/display/image.h"
#include "gui/widget/text_widget.h"

// A picture with a short text on it: in the middle, unless Attr::CaptionX or Attr::CaptionY is given. Raises nothing.
class CImageText final : public CImage {
 public:
  void ApplyAttributes(AttributeList attributes) override;
  void SetText(ItemData text) override;

 private:
  static constexpr int32_t kCentred = -1;

  bool Build() override;
  void PlaceCaption();

  CTextWidget* caption_ = nullptr;
  ScreenPoint captionPlace_{kCentred, kCentred};
};
