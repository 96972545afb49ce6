#pragma once

#include <array>

#include "gui/controls/base/control.h"
#include "gui/controls/buttons/button.h"
#include "gui/controls/layouts/wrap_layout.h"
#include "gui/widget/text_widget.h"
#include "platform/vector.h"

// The data of a picker's Tick event, as an int32_t.
enum class PickerNotice : int32_t { Unfolded = 3001, Folded = 3002 };

// What the date picker and the time picker share: an EFI_TIME as one line of text, which Enter or a click unfolds into
// three fields, each between a button to step it up and one to step it down, above Set and Cancel.
//
// Raises Tick as it unfolds and folds, and Activated: for Set with the changed EFI_TIME, for Cancel without data.
// The fields and buttons are made when it first unfolds: most pickers are never opened.
class CPicker : public CControl {
 public:
  static constexpr size_t kFields = 3;
  enum class Part { Increment, Decrement, Set, Cancel };

  bool IsOpen() const { return open_; }
  CTextWidget& GetTextWidget() const { return *valueText_; }
  // Once it has unfolded.
  CTextWidget& GetField(size_t field) const { return *fields_[field]; }
  CButton& GetButton(Part part, size_t field = 0) const;

  void ApplyAttributes(AttributeList attributes) override;
  void SetText(ItemData text) override;
  void SetState(ControlState state) override;
  CElement* GetChildHost() override { return &valueText_->GetElement(); }
  void UpdateStateColors() override;

  void OnPointerCancel(const PointerEvent& event) override;
  void OnClick(const PointerEvent& event) override;
  void OnHoverEnter(const PointerEvent&) override {}
  void OnHoverLeave(const PointerEvent&) override {}
  bool OnKey(ActionCode action) override;
  void OnFocusIn() override;
  void OnFocusOut() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 protected:
  using Values = std::array<int32_t, kFields>;
  struct Range {
    int32_t first, last;
  };

  bool Build() override;

  virtual Values Read(const EFI_TIME& time) const = 0;
  virtual void Write(const Values& values, EFI_TIME& time) const = 0;
  virtual Range RangeOf(size_t field, const Values& values) const = 0;
  virtual const CHAR16* FormatOf(size_t field) const = 0;

 private:
  class CField;
  class CPartButton;

  bool BuildEditor();
  bool AddEditorParts();
  bool AddButton(Part part, size_t field = 0);
  void ApplyOwn(const ATTRIBUTE_RECORD& attribute);
  void KeepEditorLook(AttributeList attributes);
  void StyleEditor(AttributeList attributes);
  void StyleButton(Part part, size_t field, AttributeList attributes);
  void LayOutEditor();
  int32_t GridWidth() const;

  EFI_TIME GetTime() const;
  void ShowValue();
  void ShowField(size_t field);
  void LightField(size_t field);
  void ShowEditor(bool shown);
  std::array<CElement*, kFields + 2> FocusElements() const;

  bool Unfold();
  void FocusField(size_t field);
  void Fold();
  bool OnEditorKey(ActionCode action);
  void OnPart(Part part, size_t field);
  void Step(size_t field, bool up);
  void Announce(PickerNotice notice);

  CTextWidget* valueText_ = nullptr;
  CElement* editor_ = nullptr;
  CWrapLayout* layout_ = nullptr;  // the editor's
  std::array<CTextWidget*, kFields> fields_{};
  std::array<CButton*, 2 * kFields + 2> buttons_{};
  Vector<ATTRIBUTE_RECORD> editorLook_;  // what the buttons take of the attributes, for an editor not made yet

  Values values_{};
  size_t currentField_ = 0;
  int32_t fieldWidth_ = 0;
  int32_t fieldHeight_ = 0;
  int32_t foldedHeight_ = 0;
  bool open_ = false;
  bool styled_ = false;  // attributes were applied
};
