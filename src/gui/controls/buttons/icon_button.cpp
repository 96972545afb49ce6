/*
 * Draws a row whose narrow right end acts apart from the rest, and turns clicks and keys into an
 * Activated event that carries the action. ReportAction is the one way out for those actions and
 * drops them while the control is not interactive. The hover handlers keep pointerOnIndicator_,
 * from which ShowIndicator picks the picture. Attributes give the indicator its size and SetText
 * places it, so the attributes have to come first.
 */
#include "gui/controls/buttons/icon_button.h"

#include "platform/efi/console.h"

namespace {

constexpr int32_t kRightEndWidth = 23;
constexpr int32_t kIndicatorSize = 10;
constexpr int32_t kIndicatorMargin = 5;
constexpr uint8_t kHighlightedFaceAlpha = 100;

}  // namespace

bool CIconButton::Build() {
  if (!CButton::Build()) return false;
  indicator_ = CElement::Create(GetContentElement());
  return indicator_ != nullptr;
}

void CIconButton::ApplyAttributes(AttributeList attributes) {
  CButton::ApplyAttributes(attributes);
  // The base must have taken the attributes before these two copies. With them, focus does not
  // change the icon under the pointer.
  icons_.hoverFocused = icons_.hover;
  extraColor_ = textColors_.focused;  // of the label while it is only highlighted
}

void CIconButton::ApplyOwn(const ATTRIBUTE_RECORD& attribute) {
  switch (attribute.id) {
    case Attr::AutoHeight: return GetTextWidget().GetElement().SetAutoHeight(attribute.Flag());
    case Attr::IndicatorImage: indicatorImage_ = attribute.Index(); break;
    case Attr::IndicatorImageHover: litIndicatorImage_ = attribute.Index(); break;
    default: return CButton::ApplyOwn(attribute);
  }
  indicator_->SetSize(kIndicatorSize, kIndicatorSize);
}

void CIconButton::SetText(ItemData text) {
  CButton::SetText(std::move(text));
  const CElement& content = GetContentElement();
  // Measured after the base has taken the text, so that a height it changes counts. In a content
  // of 200 by 30, an indicator of 10 goes to x = 185 and y = 10.
  indicator_->SetPosition(content.GetWidth() - indicator_->GetWidth() - kIndicatorMargin,
                          content.GetHeight() / 2 - indicator_->GetHeight() / 2);
}

void CIconButton::UpdateStateColors() {
  CButton::UpdateStateColors();
  if (highlighted_ && GetLook() == Look::Normal) GetChildHost()->SetAlpha(kHighlightedFaceAlpha);
  if (GetLook() != Look::Disabled) ShowIndicator();
}

void CIconButton::ShowIndicator() {
  // An index of 0 means no picture. Both pictures are required, so a row given just one of them
  // shows no indicator.
  if (!hovered_ || indicatorImage_ == 0 || litIndicatorImage_ == 0) return HidePicture(*indicator_);
  ShowPicture(*indicator_, {.file = {}, .index = pointerOnIndicator_ ? litIndicatorImage_ : indicatorImage_});
}

// Both areas own their right and bottom edges, and not the other two.
bool CIconButton::IsAtRightEnd(const PointerEvent& event) const {
  const CElement& content = GetContentElement();
  // In a width of 200 the rectangle starts at 177, and the move by one makes the area x = 178 to
  // 200.
  const gfx::IntRect end{content.GetWidth() - kRightEndWidth, 0, content.GetWidth(), content.GetHeight()};
  return end.Moved(1, 1).Contains(event.x, event.y);
}

bool CIconButton::IsOnIndicator(const PointerEvent& event) const {
  const int32_t right = GetContentElement().GetWidth() - kIndicatorMargin, middle = GetContentElement().GetHeight() / 2;
  const gfx::IntRect area{right - kIndicatorSize, middle - kIndicatorSize / 2, right, middle + kIndicatorSize};
  return area.Moved(1, 1).Contains(event.x, event.y);
}

void CIconButton::ReportAction(IconButtonAction action) {
  if (IsInteractive()) Raise(ItemEvent::Activated, &action);
}

void CIconButton::OnActivate() {
  // A handler of the event may let go of this button, and UpdateStateColors still needs it.
  const Ref keepAlive(this);
  ReportAction(IconButtonAction::Open);
  UpdateStateColors();
}

void CIconButton::OnClick(const PointerEvent& event) {
  if (IsEnabled() && IsAtRightEnd(event)) ReportAction(IconButtonAction::Indicator);
}

void CIconButton::OnAuxButton(const PointerEvent& event) {
  if (IsEnabled()) IsAtRightEnd(event) ? UpdateStateColors() : OnActivate();
}

bool CIconButton::OnKey(ActionCode action) {
  // Enter counts as handled although it does nothing. CButton::OnKey, which would activate on it,
  // is passed over for other keys too.
  if (action == ACTION_ENTER) return true;
  switch (GetKeyScanCode()) {
    case SCAN_F4: ReportAction(IconButtonAction::Open); return true;
    case SCAN_DELETE: ReportAction(IconButtonAction::Indicator); return true;
    default: return CControl::OnKey(action);
  }
}

void CIconButton::OnHoverEnter(const PointerEvent& event) {
  if (!IsEnabled()) return;
  const bool onIndicator = IsOnIndicator(event);
  if (std::exchange(pointerOnIndicator_, onIndicator) != onIndicator) ShowIndicator();
  CButton::OnHoverEnter(event);
}

void CIconButton::OnHoverLeave(const PointerEvent& event) {
  pointerOnIndicator_ = false;
  CButton::OnHoverLeave(event);
}

void CIconButton::OnFocusIn() {
  const Ref keepAlive(this);
  CResponsiveControl::OnFocusIn();
  ReportFlag(ItemEvent::FocusIn, true);
}

void CIconButton::OnFocusOut() {
  pointerOnIndicator_ = false;
  CResponsiveControl::OnFocusOut();
}
