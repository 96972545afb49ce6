#pragma once

#include "gui/controls/base/responsive_control.h"
#include "gui/controls/editors/edit_buffer.h"
#include "gui/widget/text_widget.h"

// What the edit box and the text input share: a value shown as text, and a buffer in which to change it. The lengths
// come from the control's value (TextLimits or NumberRange), so that must be set before the kind.
class CTextEditor : public CResponsiveControl {
 public:
  ~CTextEditor() override { WipeBytes(text_.data(), text_.size()); }

  void ApplyAttributes(AttributeList attributes) override;
  void SetValueKind(ValueKind kind) override;
  CElement* GetChildHost() override { return &LabelElement(); }

  void OnWidthChanged() override;
  void OnHeightChanged() override;

 protected:
  bool Build() override;

  CElement& LabelElement() const { return label_->GetElement(); }
  bool IsPassword() const { return valueKind_ == ValueKind::Password; }
  // The old text may be a password, and is wiped.
  void ReplaceText(ItemData text);
  // A password is shown as a mask of the same length.
  void ShowText(const CHAR16* text);
  // Fills a new buffer from the control's text, and answers that text uncut. Null, with no buffer, when it has none.
  SecretString LoadBuffer();
  // The control takes the size of a label that sizes itself.
  void FitToLabel();
  void ShowLookOf(Look look);

  CTextWidget* label_ = nullptr;
  CEditBuffer buffer_;
  TextLimits limits_;
  NumberBase base_ = NumberBase::Signed;
};
