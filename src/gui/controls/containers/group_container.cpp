/*
 * Lays out a few controls in a wrapping row and keeps a band in step with its size, hover and
 * focus. Notifications from the children drive it: arrows and Tab go to Navigate, while focus and
 * hover changes go to Light and Unlight. rowFocused_ links the two, so that a pointer that leaves
 * cannot darken a row that still has the focus. What the row does not use goes on to its ancestor.
 */
#include "gui/controls/containers/group_container.h"

#include <algorithm>

bool CGroupContainer::Build() {
  if (!CControl::Build()) return false;
  GetContentElement().SetClip(false);  // an option box opens beyond its row
  band_ = CElement::Create(GetContentElement());
  wrap_ = MakeRef<CWrapLayout>();
  return band_ && BuildHost(wrap_.get());
}

void CGroupContainer::ApplyAttributes(AttributeList attributes) {
  for (const ATTRIBUTE_RECORD& attribute : attributes) {
    if (attribute.id == Attr::Grouping) mode_ = attribute.As<GroupMode>();
  }
  wrap_->SetMode(mode_ == GroupMode::RightAligned ? CWrapLayout::Mode::FromBottomRight
                                                  : CWrapLayout::Mode::FromTopLeft);
  CFittedContainer::ApplyAttributes(attributes);
}

void CGroupContainer::OnWidthChanged() {
  CControl::OnWidthChanged();
  host_->SetWidth(GetContentElement().GetWidth());
  band_->SetWidth(GetContentElement().GetWidth());
}

void CGroupContainer::OnHeightChanged() {
  CFittedContainer::OnHeightChanged();
  FitBand();
}

void CGroupContainer::FitBand() {
  const CElement& content = GetContentElement();
  // With a content height of 40 and an inset of 3, the band would be 34 high. A row lower than two
  // insets gets 0, not a negative height.
  const int32_t height = std::max(content.GetHeight() - 2 * theme::kRowBandInset, 0);
  band_->PlaceAt(0, content.GetY() + theme::kRowBandInset);
  if (band_->GetHeight() != height) band_->SetHeight(height);
}

void CGroupContainer::Notify(Notification code) {
  switch (code) {
    case Notification::FocusChainChanged: return RestoreFocusChain(GetElement());
    case Notification::Left:
    case Notification::Right:
    case Notification::Tab: return Navigate(code);
    case Notification::FocusEntered: return OnChildFocused();
    case Notification::FocusLeft: return OnChildBlurred();
    case Notification::HoverEntered:
      // The hover colour shows only on a row without the focus, and only if one is set. Otherwise
      // the focused colour does.
      return Light(!rowFocused_ && fillColors_.hover != 0 ? fillColors_.hover : fillColors_.focused);
    case Notification::HoverLeft:
      if (!rowFocused_) Unlight();
      return;
    default: return GetElement().NotifyAncestor(code);
  }
}

void CGroupContainer::Navigate(Notification code) {
  // Tab stays only in Closed, the arrows in every mode but Row.
  const bool staysInside = code == Notification::Tab ? mode_ == GroupMode::Closed : mode_ != GroupMode::Row;
  if (!staysInside) return GetElement().NotifyAncestor(code);
  // Tab counts as a step forward.
  const FocusStep step = code == Notification::Left ? FocusStep::Previous : FocusStep::Next;
  GiveFocus(FindFocusableBeside(*host_, GetElement().GetCurrentChild(), step, AtEnd::Wrap));
}

// Here and below the look comes first, since a callback may move the focus again.
void CGroupContainer::OnChildFocused() {
  rowFocused_ = true;
  Light(fillColors_.focused);
  RecordFocusPath(GetElement());
  Raise(ItemEvent::RowFocused);
}

void CGroupContainer::OnChildBlurred() {
  rowFocused_ = false;
  Unlight();
  GetElement().NotifyAncestor(Notification::FocusLeft);
  int32_t argument = kRowFocusArgument;
  Raise(ItemEvent::RowFocused, &argument);
}

// A picture for the focused look takes the place of the band.
void CGroupContainer::Light(gfx::Color fill) {
  if (images_.focused.ShowOn(GetElement())) return GetElement().SetDrawImage(true);
  // A colour of 0 means that none is set, and leaves the band as it is.
  if (fill != 0 && fill != band_->GetFillColor()) band_->SetFillColor(fill);
}

void CGroupContainer::Unlight() {
  if (images_.focused) GetElement().SetDrawImage(false);
  if (band_->GetFillColor() != gfx::kTransparent) band_->SetFillColor(gfx::kTransparent);
}
