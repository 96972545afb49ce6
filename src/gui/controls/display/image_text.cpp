#include "gui/controls/display/image_text.h"

#include "gui/display/screen_metrics.h"
#include "lib/text.h"

namespace {

constexpr int32_t kFirstCaptionWidth = 50;
constexpr int32_t kRightTrim = 3;  // of the room in which the caption is centred

}  // namespace

bool CImageText::Build() {
  if (!CImage::Build()) return false;
  caption_ = CreateWidget<CTextWidget>(*picture_);
  if (!caption_) return false;
  CElement& element = caption_->GetElement();
  element.SetAutoSize(true);
  element.SetWidth(kFirstCaptionWidth);
  element.SetColor(theme::kText);
  return true;
}

void CImageText::ApplyAttributes(AttributeList attributes) {
  CImage::ApplyAttributes(attributes);
  for (const ATTRIBUTE_RECORD& attribute : attributes) {
    if (attribute.id == Attr::CaptionX) captionPlace_.x = attribute.Int();
    if (attribute.id == Attr::CaptionY) captionPlace_.y = attribute.Int();
  }
  if (fillColors_.normal != 0) caption_->GetElement().SetFillColor(fillColors_.normal);
  caption_->fontSize = fontSize_ != 0 ? fontSize_ : ScaleY(theme::kCaptionSize);
}

void CImageText::SetText(ItemData text) {
  CImage::SetText(std::move(text));
  caption_->SetText(StrFromBytes(text_).get());
  PlaceCaption();
}

void CImageText::PlaceCaption() {
  CElement& caption = caption_->GetElement();
  if (captionPlace_.x != kCentred || captionPlace_.y != kCentred) {
    return caption.SetPosition(captionPlace_.x, captionPlace_.y);
  }
  const CElement& content = GetContentElement();
  caption.SetPosition((content.GetWidth() - kRightTrim) / 2 - caption.GetWidth() / 2,
                      content.GetHeight() / 2 - caption.GetHeight() / 2);
}
