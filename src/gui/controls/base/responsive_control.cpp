#include "gui/controls/base/responsive_control.h"

void CResponsiveControl::SetState(ControlState state) {
  CControl::SetState(state);
  if (state != ControlState::Hidden) UpdateStateColors();
}

void CResponsiveControl::OnHoverEnter(const PointerEvent& event) {
  if (!IsEnabled() || hovered_) return;
  CControl::OnHoverEnter(event);
  UpdateStateColors();
  OnHoverChanged(event);
}

void CResponsiveControl::OnHoverLeave(const PointerEvent& event) {
  if (!IsEnabled()) return;
  CControl::OnHoverLeave(event);
  UpdateStateColors();
  OnHoverChanged(event);
}

void CResponsiveControl::OnFocusIn() {
  CControl::OnFocusIn();
  UpdateStateColors();
}

void CResponsiveControl::OnFocusOut() {
  CControl::OnFocusOut();
  UpdateStateColors();
}

void CResponsiveControl::ShareHoverWithParent(const PointerEvent& event) {
  hovered_ ? CWidget::OnHoverEnter(event) : CWidget::OnHoverLeave(event);
}

bool CResponsiveControl::ActivateOnEnter(ActionCode action) {
  if (action != ACTION_ENTER) return CControl::OnKey(action);
  OnActivate();
  return true;
}

void CResponsiveControl::Report(ItemEvent event) {
  if (IsInteractive()) Raise(event);
}

void CResponsiveControl::ReportFlag(ItemEvent event, bool flag) {
  int32_t data = flag;
  if (IsInteractive()) Raise(event, &data);
}
