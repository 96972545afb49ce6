#include "gui/controls/display/image.h"

bool CImage::Build() {
  if (!CControl::Build()) return false;
  picture_ = CElement::Create(GetContentElement());
  overlay_ = CElement::Create(GetContentElement());
  return picture_ && overlay_;
}

void CImage::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  if (fillColors_.normal != 0) picture_->SetFillColor(fillColors_.normal);
}

void CImage::UpdateStateColors() {
  const bool disabled = GetLook() == Look::Disabled;
  ShowPicture(*picture_, disabled && images_.disabled ? images_.disabled : images_.normal);
  if (disabled || !hovered_ || !ShowPicture(*overlay_, images_.hover)) HidePicture(*overlay_);
}

void CImage::OnWidthChanged() {
  CControl::OnWidthChanged();
  for (CElement* layer : {picture_, overlay_}) layer->SetWidth(GetContentElement().GetWidth());
}

void CImage::OnHeightChanged() {
  CControl::OnHeightChanged();
  for (CElement* layer : {picture_, overlay_}) layer->SetHeight(GetContentElement().GetHeight());
}
