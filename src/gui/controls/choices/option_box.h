#pragma once

#include "gui/controls/buttons/button.h"
#include "gui/controls/choices/list_box.h"

// One of several options, with a pop-up list of them all. The value and the text are those of a list box, and a title
// in the value is shown in place of the option. An entry tag (entry_text.h) turns the box into a plain status text.
//
// Raises Activated with the int32_t index of the option that was chosen, and goes on showing the old one until it is
// given the new. The picture attributes are those of its drop button.
class COptionBox final : public CResponsiveControl {
 public:
  ~COptionBox() override;

  void ApplyAttributes(AttributeList attributes) override;
  void SetValueKind(ValueKind kind) override;
  void SetValue(ControlValue value) override { popup_->SetValue(std::move(value)); }
  void SetText(ItemData text) override;
  void SetState(ControlState state) override;
  CElement* GetChildHost() override { return &textWidget_->GetElement(); }
  void UpdateStateColors() override;

  void OnPointerCancel(const PointerEvent& event) override;
  void OnClick(const PointerEvent& event) override;
  bool OnKey(ActionCode action) override;
  void OnFocusOut() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void Notify(Notification) override {}

 protected:
  bool Build() override;

 private:
  static void OnButtonEvent(ItemId box, ItemEvent event, void* data);
  static void OnListEvent(ItemId box, ItemEvent event, void* data);

  void ApplyOwn(const ATTRIBUTE_RECORD& attribute);
  void StyleButton();
  void PlaceParts();
  std::u16string_view TakeLookFrom(const OptionList& options, const CHAR16* chosen);
  void ShowMode();
  Look ShownLook() const;

  void Open();
  void Close();
  void PlacePopup();
  void SetPopupShown(bool shown);

  CTextWidget* textWidget_ = nullptr;
  CButton* button_ = nullptr;
  CListBox* popup_ = nullptr;

  // As the attributes gave them. An option's own colours last only while it is shown.
  ByLook<gfx::Color> givenTextColors_ = textColors_;
  ByLook<gfx::Color> givenFaceColors_ = faceColors_;
  bool open_ = false;
  bool statusMode_ = false;
  bool mayOpenUpward_ = true;
};
