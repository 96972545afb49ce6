#pragma once

#include "gui/controls/base/control.h"

// A control whose look follows the pointer, the focus and its state: each change calls UpdateStateColors. It notices
// the pointer only while it is enabled.
class CResponsiveControl : public CControl {
 public:
  void SetState(ControlState state) override;

  void OnHoverEnter(const PointerEvent& event) override;
  void OnHoverLeave(const PointerEvent& event) override;
  void OnFocusIn() override;
  void OnFocusOut() override;

 protected:
  // The pointer came or went, and the look shows it already.
  virtual void OnHoverChanged(const PointerEvent&) {}

  // For OnHoverChanged: the parent is hovered along with this control.
  void ShareHoverWithParent(const PointerEvent& event);
  // For OnKey: Enter calls OnActivate, and other keys go to the control base.
  bool ActivateOnEnter(ActionCode action);

  // Both only while the control is interactive. The data of a flag is an int32_t.
  void Report(ItemEvent event);
  void ReportFlag(ItemEvent event, bool flag);
  // HoverIn with 0, or HoverOut with 1.
  void ReportHover(bool in) { ReportFlag(in ? ItemEvent::HoverIn : ItemEvent::HoverOut, !in); }

  // GetLook, but the greyed look counts as disabled.
  Look GetLookOrGreyed() const { return greyedLook_ ? Look::Disabled : GetLook(); }
};
