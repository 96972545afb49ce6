#include "gui/controls/buttons/button.h"

#include <algorithm>

#include "gui/display/screen_metrics.h"

namespace {

// An icon beside the label: the first of the two, the second, and the edge behind them.
constexpr int32_t kFirstPartX = 2;
constexpr int32_t kSecondPartGap = 5;
constexpr int32_t kSpareWidth = 9;

constexpr int32_t kSpareHeight = 4;  // of a button that grew to its label
constexpr int32_t kLabelMargin = 2;  // above and below a label of several lines on a face of fixed height

}  // namespace

bool CButton::Build() {
  if (!CControl::Build()) return false;
  icon_ = CElement::Create(GetContentElement());
  face_ = CElement::Create(GetContentElement());
  label_ = icon_ && face_ ? CreateWidget<CTextWidget>(*face_) : nullptr;
  if (!label_) return false;
  label_->fontSize = ScaleY(theme::unstyled::kTextSize);
  LabelElement().SetColor(theme::unstyled::kText);
  LabelElement().SetAutoSize(true);
  LabelElement().SetAutoHeight(true);
  GetElement().SetFocusable(true);
  return true;
}

void CButton::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  for (const ATTRIBUTE_RECORD& attribute : attributes) ApplyOwn(attribute);
  ApplyFont(*label_);

  CElement &element = GetElement(), &label = LabelElement();
  if (fillColors_.normal == 0) fillColors_.normal = element.GetFillColor();
  if (labelFill_ == 0) labelFill_ = label.GetFillColor();
  faceAlpha_ = face_->GetAlpha();
  label.SetSize(element.GetWidth() - label.GetX(), element.GetHeight());
  CentreLoneIcon();
}

void CButton::ApplyOwn(const ATTRIBUTE_RECORD& attribute) {
  CElement& label = LabelElement();
  switch (attribute.id) {
    case Attr::TextAlign: label_->horizontalAlign = attribute.As<TextHAlign>(); break;
    case Attr::TextVAlign: label_->verticalAlign = attribute.As<TextVAlign>(); break;
    case Attr::TextX: label.SetX(attribute.Int()); break;
    case Attr::AutoSize: label.SetAutoSize(attribute.Flag()); break;
    case Attr::MultiLineLabel: label.SetAutoSize(false); break;
    case Attr::AutoHeight:
      label.SetAutoSize(false);
      face_->SetAutoHeight(true);
      break;
    case Attr::FaceAutoSize: face_->SetAutoSize(attribute.Flag()); break;
    case Attr::IconSize: icon_->SetSize(attribute.Int(), attribute.Int()); break;
    case Attr::IconLayout: iconLayout_ = attribute.As<IconLayout>(); break;
    case Attr::LabelWidth:
      labelWidth_ = attribute.Int();
      GetElement().SetWidth(labelWidth_);
      break;
    case Attr::LabelFill: labelFill_ = attribute.Color(); break;
    case Attr::LabelFillFocused: focusedLabelFill_ = attribute.Color(); break;
    case Attr::ActivateOnFocus: activateOnFocus_ = attribute.Flag(); break;
    case Attr::ClickableUnfocusable: clickableUnfocusable_ = attribute.Flag(); break;
    case Attr::ReportHover: reportsHover_ = attribute.Flag(); break;
    default: break;
  }
}

// Layout

void CButton::SetText(ItemData text) {
  CControl::SetText(std::move(text));
  if (text_.empty()) return;
  const PoolPtr<CHAR16> shown = ValueToText(text_, valueKind_);
  if (!shown) return label_->SetText(nullptr);
  LayOut(shown.get());
  if (!IconIsBeside() && iconLayout_ != IconLayout::Above) GrowToLabel();
}

void CButton::UpdateLabel(const CHAR16* text) {
  if (!text) return;
  if (face_->GetAutoSize()) return LayOut(text);
  if (IconIsBeside()) return;
  label_->SetText(text);
  AlignLabel();
}

void CButton::LayOut(const CHAR16* text) {
  if (IconIsBeside()) return LayOutBesideIcon(text);
  if (iconLayout_ == IconLayout::Above) return LayOutBelowIcon(text);
  LayOutAlone(text);
}

// A label that is sized to its text ends up with a width of its own; on a face of fixed width, one too long for it
// ends in an ellipsis rather than running out of the button.
void CButton::SetLabel(const CHAR16* text, int32_t width) {
  CElement& label = LabelElement();
  label.SetWidth(width);
  label_->SetText(text);
  if (!face_->GetAutoSize() && label.GetWidth() > width) label.SetWidth(width);
}

bool CButton::HasIcon() const {
  return std::any_of(std::begin(kLooks), std::end(kLooks), [this](Look look) { return bool(icons_[look]); });
}

void CButton::LayOutBesideIcon(const CHAR16* text) {
  CElement &element = GetElement(), &label = LabelElement();
  const bool fitted = face_->GetAutoSize();
  if (!fitted) face_->SetWidth(element.GetWidth() - 2 * element.GetMarginX() - icon_->GetWidth() - kSecondPartGap);
  SetLabel(text, fitted ? labelWidth_ : face_->GetWidth() - label.GetX());
  if (!HasIcon()) return element.SetWidth(label.GetWidth());

  if (fitted) element.SetWidth(icon_->GetWidth() + label.GetWidth() + kSpareWidth);
  face_->SetWidth(label.GetX() + label.GetWidth());
  const auto [first, second] = iconLayout_ == IconLayout::Left ? std::pair(icon_, face_) : std::pair(face_, icon_);
  first->SetX(kFirstPartX);
  second->SetX(first->GetWidth() + kSecondPartGap);
  const int32_t middle = element.GetHeight() / 2;
  label.SetY(middle - label.GetHeight() / 2);
  if (icon_->GetHeight() < element.GetHeight()) icon_->SetY(middle - icon_->GetHeight() / 2);
}

void CButton::LayOutBelowIcon(const CHAR16* text) {
  CElement& label = LabelElement();
  SetLabel(text, labelWidth_);
  if (!HasIcon()) return;
  GetElement().SetSize(labelWidth_, icon_->GetHeight() + label.GetHeight());
  icon_->SetPosition(labelWidth_ / 2 - icon_->GetWidth() / 2, 0);
  face_->SetPosition(0, icon_->GetHeight());
  face_->SetSize(labelWidth_, label.GetHeight());
  label.SetPosition(labelWidth_ / 2 - label.GetWidth() / 2, 0);
}

void CButton::LayOutAlone(const CHAR16* text) {
  if (!face_->GetAutoSize()) {
    label_->SetText(text);
    return AlignLabel();
  }
  SetLabel(text, labelWidth_);
  face_->SetWidth(LabelElement().GetWidth());
  GetElement().SetWidth(LabelElement().GetWidth());
}

// The label is only as high as its text, so it is the label that moves on a face of fixed height.
void CButton::AlignLabel() {
  if (iconLayout_ != IconLayout::None || face_->GetAutoHeight()) return;
  label_->AlignElement(face_->GetHeight() - 2 * GetElement().GetMarginY(), kLabelMargin);
}

// An icon without a label stands in the middle of the button.
void CButton::CentreLoneIcon() {
  if (!IconIsBeside() || !text_.empty()) return;
  const CElement& content = GetContentElement();
  icon_->SetPosition((content.GetWidth() - icon_->GetWidth()) / 2, (content.GetHeight() - icon_->GetHeight()) / 2);
}

void CButton::GrowToLabel() {
  CElement& element = GetElement();
  const int32_t needed = LabelElement().GetHeight();
  if (face_->GetAutoSize() || !element.GetAutoHeight() || element.GetHeight() >= needed) return;
  element.SetHeight(needed + kSpareHeight);
}

void CButton::OnWidthChanged() {
  CControl::OnWidthChanged();
  face_->SetWidth(GetContentElement().GetWidth());
  CentreLoneIcon();
}

void CButton::OnHeightChanged() {
  CControl::OnHeightChanged();
  face_->SetHeight(GetContentElement().GetHeight());
  CentreLoneIcon();
}

// Look

void CButton::UpdateStateColors() {
  CControl::UpdateStateColors();
  const bool highlightOnly = highlighted_ && GetLookOrGreyed() == Look::Normal;
  const Look look = highlightOnly ? Look::Focused : GetLookOrGreyed();
  const gfx::Color fill = fillColors_[look];
  ShowFace(look, highlightOnly && fill != 0 ? gfx::WithAlpha(fill, theme::kHighlightAlpha) : fill);
  if (!highlightOnly) face_->SetAlpha(faceAlpha_);
  ShowTextColor(LabelElement(), highlightOnly ? extraColor_ : textColors_[look]);
  ShowLabelFill(look);
  ShowIcon(look);
}

void CButton::ShowFace(Look look, gfx::Color fill) {
  if (ShowPicture(*face_, images_[look])) return;
  const bool bareUnderPointer = look == Look::Hover && !highlighted_ && !images_.normal;  // such as a tab that was left
  if (look == Look::Normal || bareUnderPointer) HidePicture(*face_);
  if (look == Look::Normal || fill != 0) ShowFillColor(GetElement(), fill);
}

void CButton::ShowLabelFill(Look look) {
  if (look == Look::Normal || look == Look::Hover) {
    ShowFillColor(LabelElement(), labelFill_);
  } else if (look != Look::Disabled && focusedLabelFill_ != 0) {
    ShowFillColor(LabelElement(), focusedLabelFill_);
  }
}

void CButton::ShowIcon(Look look) {
  if (!IconIsBeside() && iconLayout_ != IconLayout::Above) return;
  if (!ShowPicture(*icon_, icons_[look]) && look == Look::Normal) HidePicture(*icon_);
}

void CButton::UpdateHighlight() {
  CControl::UpdateHighlight();
  UpdateStateColors();
}

// Events

void CButton::OnActivate() {
  const Ref keepAlive(this);
  Activate();
  UpdateStateColors();
}

void CButton::Activate() {
  if (reportsHover_) ReportHover(false);
  if (IsBound() && (GetElement().IsFocusable() || clickableUnfocusable_)) Raise(ItemEvent::Activated);
}

void CButton::OnPointerDown(const PointerEvent& event) {
  focusedAtPress_ = IsFocused();
  CResponsiveControl::OnPointerDown(event);
}

void CButton::OnClick(const PointerEvent&) {
  if (IsEnabled() && (!activateOnFocus_ || focusedAtPress_)) OnActivate();
}

void CButton::OnHoverChanged(const PointerEvent& event) {
  ShareHoverWithParent(event);
  if (reportsHover_) ReportHover(hovered_);
}

void CButton::OnFocusIn() {
  const Ref keepAlive(this);
  CControl::OnFocusIn();
  if (activateOnFocus_ && IsEnabled()) return OnActivate();
  ReportFlag(ItemEvent::FocusIn, true);
  UpdateStateColors();
}

void CButton::OnFocusOut() {
  const Ref keepAlive(this);
  CControl::OnFocusOut();
  hovered_ = false;
  if (reportsHover_) ReportHover(false);
  ReportFlag(ItemEvent::FocusOut, false);
  UpdateStateColors();
}
