#pragma once

#include "gui/controls/base/responsive_control.h"
#include "gui/widget/text_widget.h"

enum class SwitchLegends : int32_t { None = 0, OnOff = 1, PwmDc = 2 };

// A switch with two positions, on at the left. Its text is a Flag.
//
// It never moves by itself: it raises Activated with the position that the user asked for, 1 for on. It also raises
// HoverIn (0) and HoverOut (1). All three numbers are int32_t.
class CToggleSwitch final : public CResponsiveControl {
 public:
  bool IsOn() const { return on_; }

  void ApplyAttributes(AttributeList attributes) override;
  // The new position shows with the next change of look, such as SetState.
  void SetText(ItemData text) override;
  CElement* GetChildHost() override { return face_; }
  void OnActivate() override;
  void UpdateStateColors() override;

  void OnClick(const PointerEvent& event) override;
  bool OnKey(ActionCode action) override { return ActivateOnEnter(action); }
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 protected:
  bool Build() override;
  void OnHoverChanged(const PointerEvent&) override { ReportHover(hovered_); }

 private:
  void WriteLegendsOnce(const CHAR16* on, const CHAR16* off);
  const ImageReference& FaceFor(Look look) const;

  CElement* face_ = nullptr;
  std::array<CTextWidget*, 2> legends_{};  // left and right
  ByLook<ImageReference> onFaces_;
  ByLook<ImageReference> offFaces_;
  SwitchLegends legendMode_ = SwitchLegends::OnOff;
  bool on_ = false;
};
