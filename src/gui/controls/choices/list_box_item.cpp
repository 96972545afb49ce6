#include "gui/controls/choices/list_box_item.h"

bool CListBoxItem::Build() {
  if (!CLabel::Build()) return false;
  CTextWidget& text = GetTextWidget();
  text.verticalAlign = TextVAlign::Lowered;
  text.breakAtWords = false;
  text.rightTrim = theme::kListTextInset;
  text.GetElement().SetColor(theme::kText);
  text.GetElement().SetX(theme::kListTextInset);

  CElement& element = GetElement();
  element.SetContent(false);
  element.SetFocusable(true);
  element.SetWidth(element.GetParent()->GetWidth());
  return true;
}

void CListBoxItem::SetClickAction(Ref<CClickAction> action, int32_t index) {
  action_ = std::move(action);
  index_ = index;
}

void CListBoxItem::SetColors(const ByLook<gfx::Color>& text, const ByLook<gfx::Color>& fill) {
  textColors_ = text;
  fillColors_ = fill;
  UpdateStateColors();
}

void CListBoxItem::SetMarked(bool marked) {
  marked_ = marked;
  UpdateStateColors();
}

void CListBoxItem::UpdateStateColors() {
  CLabel::UpdateStateColors();
  if (marked_ && GetLook() == Look::Normal) ShowFillColor(GetElement(), theme::kFocusFill);
}

void CListBoxItem::ApplyAttributes(AttributeList attributes) {
  CLabel::ApplyAttributes(attributes);
  GetTextWidget().GetElement().SetAutoHeight(true);
}

void CListBoxItem::OnActivate() {
  if (action_) action_->Invoke(index_);
}

void CListBoxItem::OnClick(const PointerEvent&) {
  if (IsEnabled()) OnActivate();
}

void CListBoxItem::OnFocusIn() {
  focused_ = true;
  UpdateStateColors();
}

void CListBoxItem::OnWidthChanged() {
  CControl::OnWidthChanged();
  GetTextWidget().GetElement().SetWidth(GetContentElement().GetWidth() - theme::kListTextInset);
}
