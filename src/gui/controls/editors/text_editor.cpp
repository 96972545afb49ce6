/*
 * Ties together a value, the label that shows it and the buffer in which it is typed. SetValueKind
 * takes the length limits from the value, LoadBuffer then sizes the buffer by them, and ShowText
 * fills the label. Sizes run from the label to the control when the label sizes itself, and the
 * other way when it does not.
 */
#include "gui/controls/editors/text_editor.h"

#include <algorithm>

#include "gui/display/screen_metrics.h"

namespace {

constexpr CHAR16 kMask = u'*';

// Below zero the limit with the longer text is the minimum, and shorter texts lie between the two.
TextLimits LengthsOf(const NumberRange& range, ValueKind kind) {
  const uint16_t first = CountValueDigits(range.minimum, range.base);
  const uint16_t last = CountValueDigits(range.maximum, range.base);
  const bool negative = IsSignedKind(kind) && static_cast<int64_t>(range.minimum) < 0;
  // 10 to 500 gives lengths 2 to 3. From -10 to 5, a minimum length taken from -10 would refuse
  // the shorter 0.
  return {negative ? uint16_t{0} : first, std::max(first, last)};
}

}  // namespace

bool CTextEditor::Build() {
  if (!CControl::Build()) return false;
  label_ = CreateWidget<CTextWidget>(GetContentElement());
  if (!label_) return false;
  label_->fontSize = ScaleY(theme::unstyled::kTextSize);
  label_->verticalAlign = TextVAlign::Top;
  label_->ellipsis = false;  // the caret must reach every character
  LabelElement().SetColor(textColors_.normal);
  return true;
}

void CTextEditor::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  for (const ATTRIBUTE_RECORD& attribute : attributes) {
    if (attribute.id == Attr::TextAlign) label_->verticalAlign = attribute.As<TextVAlign>();
    if (attribute.id == Attr::TextX) LabelElement().SetX(attribute.Int());
  }
  ApplyFont(*label_);
  ShowTextColor(LabelElement(), textColors_.normal);
  // A fill that no attribute gave is taken from the element, so that ShowLookOf can return to it
  // after another look.
  if (fillColors_.normal == 0) fillColors_.normal = GetElement().GetFillColor();
  LabelElement().Invalidate();
}

void CTextEditor::SetValueKind(ValueKind kind) {
  CControl::SetValueKind(kind);
  limits_ = {};
  if (const auto* range = std::get_if<NumberRange>(&value_); range && IsNumericKind(kind)) {
    limits_ = LengthsOf(*range, kind);
    base_ = range->base;
  }
  const auto* lengths = std::get_if<TextLimits>(&value_);
  if (lengths && (kind == ValueKind::Text || kind == ValueKind::Password)) limits_ = *lengths;
}

void CTextEditor::ReplaceText(ItemData text) {
  // Wiped in place before the move, which may free the old bytes. The base SetText is called by
  // name, so an override that refills the buffer is not run.
  WipeBytes(text_.data(), text_.size());
  CControl::SetText(std::move(text));
}

void CTextEditor::ShowText(const CHAR16* text) {
  if (!text || !IsPassword()) return label_->SetText(text);
  const PoolPtr<CHAR16> mask = PoolString(StrLength(text));
  if (mask) std::fill_n(mask.get(), StrLength(text), kMask);
  // Without memory for the mask the label gets null, never the password.
  label_->SetText(mask.get());
}

SecretString CTextEditor::LoadBuffer() {
  SecretString text{text_.empty() ? nullptr : ValueToText(text_, valueKind_, base_).release()};
  buffer_.Allocate(text ? limits_.maximumLength : 0);
  buffer_.Assign(text.get());
  return text;
}

void CTextEditor::FitToLabel() {
  const CElement& label = LabelElement();
  if (label.GetAutoHeight()) GetElement().SetHeight(label.GetHeight() + 2 * contentOffsetY_);
  if (label.GetAutoWidth()) GetElement().SetWidth(label.GetWidth() + 2 * contentOffsetX_);
}

void CTextEditor::ShowLookOf(Look look) {
  ShowTextColor(LabelElement(), textColors_[look]);
  // 0 means that the look has no fill of its own, and the present one stays. Normal is applied
  // even then, to undo the others.
  if (fillColors_[look] != 0 || look == Look::Normal) ShowFillColor(GetElement(), fillColors_[look]);
}

void CTextEditor::OnWidthChanged() {
  CControl::OnWidthChanged();
  if (!LabelElement().GetAutoWidth()) LabelElement().SetWidth(GetContentElement().GetWidth());
}

void CTextEditor::OnHeightChanged() {
  CControl::OnHeightChanged();
  if (!LabelElement().GetAutoHeight()) LabelElement().SetHeight(GetContentElement().GetHeight());
}
