#pragma once

#include "gui/controls/buttons/button.h"

enum class IconButtonAction : int32_t {
  Indicator = 0,  // a click at the right end, or Delete
  Open = 3,       // the auxiliary button anywhere else, F4, or OnActivate
};

// A row with an icon and a label, and a small indicator at its right end while it is hovered. Enter and other clicks
// do nothing. Raises Activated, where the data is an IconButtonAction, and FocusIn (1).
class CIconButton final : public CButton {
 public:
  void ApplyAttributes(AttributeList attributes) override;
  void SetText(ItemData text) override;
  void OnActivate() override;
  void UpdateStateColors() override;

  void OnClick(const PointerEvent& event) override;
  void OnAuxButton(const PointerEvent& event) override;
  void OnHoverEnter(const PointerEvent& event) override;
  void OnHoverLeave(const PointerEvent& event) override;
  bool OnKey(ActionCode action) override;
  void OnFocusIn() override;
  void OnFocusOut() override;

 private:
  bool Build() override;
  void ApplyOwn(const ATTRIBUTE_RECORD& attribute) override;
  void OnHoverChanged(const PointerEvent& event) override { ShareHoverWithParent(event); }

  bool IsAtRightEnd(const PointerEvent& event) const;
  bool IsOnIndicator(const PointerEvent& event) const;
  void ReportAction(IconButtonAction action);
  void ShowIndicator();

  CElement* indicator_ = nullptr;
  uint16_t indicatorImage_ = 0;
  uint16_t litIndicatorImage_ = 0;
  bool pointerOnIndicator_ = false;
};
