#pragma once

#include "gui/controls/base/responsive_control.h"
#include "gui/widget/text_widget.h"

enum class IconLayout : uint32_t { None = 0, Left = 1, Right = 2, Above = 3 };

// A push button: a face with a label, and an icon beside or above it.
//
// Raises Activated, without data; FocusIn (1) and FocusOut (0); and with Attr::ReportHover, HoverIn (0) and HoverOut
// (1). Those numbers are int32_t. A button without an item raises nothing.
class CButton : public CResponsiveControl {
 public:
  CTextWidget& GetTextWidget() const { return *label_; }
  // Shows a text that is not the button's value. Null changes nothing.
  void UpdateLabel(const CHAR16* text);

  void ApplyAttributes(AttributeList attributes) override;
  void SetText(ItemData text) override;
  CElement* GetChildHost() override { return face_; }
  void OnActivate() override;
  void UpdateStateColors() override;

  void OnPointerDown(const PointerEvent& event) override;
  void OnClick(const PointerEvent& event) override;
  bool OnKey(ActionCode action) override { return ActivateOnEnter(action); }
  void OnFocusIn() override;
  void OnFocusOut() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void UpdateHighlight() override;

 protected:
  bool Build() override;
  virtual void ApplyOwn(const ATTRIBUTE_RECORD& attribute);
  void OnHoverChanged(const PointerEvent& event) override;

 private:
  CElement& LabelElement() const { return label_->GetElement(); }
  bool HasIcon() const;
  bool IconIsBeside() const { return iconLayout_ == IconLayout::Left || iconLayout_ == IconLayout::Right; }

  void Activate();

  void LayOut(const CHAR16* text);
  void SetLabel(const CHAR16* text, int32_t width);
  void LayOutBesideIcon(const CHAR16* text);
  void LayOutBelowIcon(const CHAR16* text);
  void LayOutAlone(const CHAR16* text);
  void AlignLabel();
  void CentreLoneIcon();
  void GrowToLabel();

  void ShowFace(Look look, gfx::Color fill);
  void ShowLabelFill(Look look);
  void ShowIcon(Look look);

  CElement* icon_ = nullptr;
  CElement* face_ = nullptr;
  CTextWidget* label_ = nullptr;

  IconLayout iconLayout_ = IconLayout::None;
  int32_t labelWidth_ = 200;
  gfx::Color labelFill_ = 0;
  gfx::Color focusedLabelFill_ = 0;
  uint8_t faceAlpha_ = UINT8_MAX;
  bool activateOnFocus_ = false;
  bool focusedAtPress_ = false;  // such a button is chosen by a click only when the click does not bring the focus
  bool clickableUnfocusable_ = false;
  bool reportsHover_ = false;
};
