#include "gui/controls/display/label.h"

#include "gui/display/screen_metrics.h"

bool CLabel::Build() {
  if (!CControl::Build()) return false;
  textWidget_ = CreateWidget<CTextWidget>(GetContentElement());
  if (!textWidget_) return false;
  textWidget_->fontSize = ScaleY(theme::unstyled::kTextSize);
  textWidget_->verticalAlign = TextVAlign::Top;
  TextElement().SetAutoHeight(true);
  TextElement().SetWidth(kFirstTextWidth);
  TextElement().SetColor(theme::unstyled::kText);
  return true;
}

void CLabel::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  for (const ATTRIBUTE_RECORD& attribute : attributes) {
    if (attribute.id == Attr::TextAlign) textWidget_->horizontalAlign = attribute.As<TextHAlign>();
    if (attribute.id == Attr::TextVAlign) textWidget_->verticalAlign = attribute.As<TextVAlign>();
    if (attribute.id == Attr::FixedHeight) fixedHeight_ = attribute.Int();
  }
  ApplyFont(*textWidget_);

  CElement &element = GetElement(), &text = TextElement();
  if (fillColors_.normal != 0) {
    text.SetFillColor(fillColors_.normal);
  } else {
    fillColors_.normal = element.GetFillColor();
  }
  text.SetAutoWidth(element.GetAutoWidth());
  text.SetAutoHeight(element.GetAutoHeight());
  if (!text.GetAutoHeight()) fixedHeight_ = element.GetHeight();
  text.Invalidate();
}

void CLabel::SetText(ItemData text) {
  CControl::SetText(std::move(text));
  if (!text_.empty()) ShowText(ValueToText(text_, valueKind_).get());
  FitToText();
}

void CLabel::ShowText(const CHAR16* text) {
  if (text && *text && fixedHeight_ != 0) {
    if (!TextElement().GetAutoHeight()) TextElement().SetHeight(fixedHeight_);
    GetElement().SetHeight(fixedHeight_);
  }
  textWidget_->SetText(text);
}

void CLabel::FitToText() {
  const CElement& text = TextElement();
  const bool empty = textWidget_->GetText().empty();
  if (text.GetAutoHeight()) {
    const int32_t height = text.GetHeight() > fixedHeight_ ? text.GetHeight() + 2 * contentOffsetY_ : fixedHeight_;
    if (fixedHeight_ != 0) textWidget_->AlignElement(fixedHeight_);
    GetElement().SetHeight(empty ? 0 : height);
  }
  if (text.GetAutoWidth()) GetElement().SetWidth(empty ? 0 : text.GetWidth() + 2 * contentOffsetX_);
}

void CLabel::UpdateStateColors() {
  const Look look = GetLook();
  ShowTextColor(TextElement(), textColors_[look]);
  if (fillColors_[look] != 0 || look == Look::Normal) ShowFillColor(GetElement(), fillColors_[look]);
}

void CLabel::OnClick(const PointerEvent&) {
  if (!IsEnabled()) return;
  UpdateStateColors();
  Raise(ItemEvent::Clicked);
}

void CLabel::OnWidthChanged() {
  CControl::OnWidthChanged();
  if (!TextElement().GetAutoWidth()) TextElement().SetWidth(GetContentElement().GetWidth());
}

void CLabel::OnHeightChanged() {
  CControl::OnHeightChanged();
  if (!TextElement().GetAutoHeight()) TextElement().SetHeight(GetContentElement().GetHeight());
}
