#pragma once

#include "gui/controls/editors/text_editor.h"

// A text of up to nine lines, with a caret. It raises nothing: the screen reads the value once the focus has left.
class CTextInput : public CTextEditor {
 public:
  static constexpr int kMaxLines = 9;

  // The text that it was given, or the last one edited, as a value of its kind.
  ByteView GetText() const { return text_; }

  void ApplyAttributes(AttributeList attributes) override;
  void SetText(ItemData text) override;
  void UpdateStateColors() override;

  void OnClick(const PointerEvent& event) override;
  void OnPointerCancel(const PointerEvent& event) override;
  bool OnKey(ActionCode action) override;
  void OnFocusIn() override;
  void OnFocusOut() override;

 protected:
  bool Build() override;

 private:
  bool Insert();
  int CountLines() const;
  void MoveToLine(CaretMove direction);
  size_t PositionAt(int32_t x, int32_t y) const;
  void WriteBack();

  void ShowBuffer();
  void ShowCaret(bool shown);

  size_t caret_ = 0;
};
