#pragma once

#include "gui/controls/editors/text_editor.h"

// '+' and '-' commit a text field that has Attr::CommitOnLeave, unless the user is in the middle of typing it. During
// that callback this tells which of them it was.
enum class EditKeyFlags : uint64_t { None = 0, Plus = 1, Minus = 2 };
inline constinit EditKeyFlags gEditKeyFlags = EditKeyFlags::None;

// The characters in the key events of a password field.
inline constexpr CHAR16 kPasswordBackspace = 0xFFFF;
inline constexpr CHAR16 kPasswordCharRefused = 0x2000;

// The entry field for a number, a text or a password. With Attr::CommitOnLeave the first key replaces the old text, and
// leaving the field counts as Enter.
//
// Raises EditingBegins (no data), and on Enter Activated: with the number as eight bytes, or with the text, padded with
// zeros to its maximum length and a terminator. A password raises KeyEvent(action) for each key, with the CHAR16, which
// the callback refuses by overwriting it with kPasswordCharRefused or 0; and Activated only if gEditorHost says so.
class CEditBox : public CTextEditor {
 public:
  // What the box holds now, entered or not. Never null; it lasts until the next key or text.
  const CHAR16* GetTypedText() const { return buffer_ ? buffer_.Data() : u""; }

  void ApplyAttributes(AttributeList attributes) override;
  void SetText(ItemData text) override;
  void UpdateStateColors() override;

  void OnClick(const PointerEvent& event) override;
  void OnPointerCancel(const PointerEvent& event) override;
  bool OnKey(ActionCode action) override;
  void OnFocusOut() override;
  void OnHeightChanged() override;

 protected:
  bool Build() override;

 private:
  bool IsText() const { return valueKind_ == ValueKind::Text; }
  const NumberRange* GetRange() const;  // null unless this is a number field
  bool Accepts(CHAR16 character) const;

  bool BeginKey();
  bool TypeCharacter(ActionCode action);
  bool TypeSpace();
  bool DeleteLast();
  bool Step(ActionCode action);
  void StepNumber(const NumberRange& range, bool up);
  void MarkEdited();

  bool Enter();
  void EnterPassword();
  void EnterText();
  void EnterNumber(const NumberRange& range);
  void RaiseWithText();
  void CommitIfPending();

  void SetNumber(uint64_t number, NumberBase base);
  void KeepAsCommitted();
  void RestoreCommitted();
  void ShowBuffer();
  void CentreLabel();

  SecretString committed_;
  bool commitOnLeave_ = false;
  bool commitPending_ = false;
  bool editing_ = false;
};
