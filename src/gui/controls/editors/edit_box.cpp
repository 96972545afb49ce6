#include "gui/controls/editors/edit_box.h"

#include <algorithm>

#include "gui/controls/editors/editor_host.h"
#include "gui/controls/editors/number_entry.h"
#include "gui/keyboard/on_screen_keyboard.h"
#include "lib/config_hex.h"
#include "platform/scope_exit.h"

bool CEditBox::Build() {
  if (!CTextEditor::Build()) return false;
  faceColor = theme::unstyled::kFace;
  frameColor = frameColors_.normal;
  GetElement().SetBackground(true);
  GetElement().SetBorder(true);
  GetElement().SetGlow(true);
  return true;
}

void CEditBox::ApplyAttributes(AttributeList attributes) {
  CTextEditor::ApplyAttributes(attributes);
  for (const ATTRIBUTE_RECORD& attribute : attributes) {
    if (attribute.id == Attr::CommitOnLeave) commitOnLeave_ = attribute.Flag();
  }
}

const NumberRange* CEditBox::GetRange() const {
  return IsNumericKind(valueKind_) ? std::get_if<NumberRange>(&value_) : nullptr;
}

// What is shown

void CEditBox::SetText(ItemData text) {
  ReplaceText(std::move(text));
  editing_ = commitPending_ = false;
  committed_ = LoadBuffer();
  ShowText(IsPassword() ? buffer_.Data() : committed_.get());
  CentreLabel();
  FitToLabel();
}

void CEditBox::ShowBuffer() {
  ShowText(buffer_.Data());
  CentreLabel();
}

// A lowered text ends at the padding, so the padding can centre it. Its last line ends in spacing.
void CEditBox::CentreLabel() {
  if (label_->verticalAlign != TextVAlign::Lowered || LabelElement().GetAutoHeight()) return;
  const auto textHeight = static_cast<int32_t>(label_->GetTextLayout().GetTextHeight() + label_->extraSpacing);
  label_->verticalPadding = std::max(LabelElement().GetHeight() - textHeight, 0) / 2;
}

void CEditBox::OnHeightChanged() {
  CTextEditor::OnHeightChanged();
  CentreLabel();
}

void CEditBox::UpdateStateColors() {
  CControl::UpdateStateColors();
  ShowLookOf(GetLook() == Look::HoverFocused ? Look::Hover : GetLook());
}

void CEditBox::SetNumber(uint64_t number, NumberBase base) {
  const PoolPtr<CHAR16> text = NumberToText(number, base);
  if (!text || StrLength(text.get()) > limits_.maximumLength) return;
  buffer_.Assign(text.get());
  KeepAsCommitted();
  ShowBuffer();
}

void CEditBox::KeepAsCommitted() { committed_.reset(DuplicateString(buffer_.Data()).release()); }

void CEditBox::RestoreCommitted() {
  buffer_.Assign(committed_.get());
  ShowBuffer();
}

// Pointer and focus

void CEditBox::OnClick(const PointerEvent&) {
  if (!IsEnabled()) return;
  const KeyboardRequest digits = base_ == NumberBase::Hex ? KeyboardRequest::HexDigits : KeyboardRequest::Digits;
  IgnoreStatus(ShowOnScreenKeyboard(IsText() || IsPassword() ? KeyboardRequest::Text : digits),
               "the on-screen keyboard is a help: without it, the real keys still work");
  UpdateStateColors();
}

// Moving the keyboard out of the way does not end the entry.
void CEditBox::OnPointerCancel(const PointerEvent&) {
  if (!IsEnabled() || IsKeyboardWindowPressed()) return;
  HideOnScreenKeyboard();
  CommitIfPending();
  UpdateStateColors();
}

void CEditBox::OnFocusOut() {
  const Ref keepAlive(this);
  CControl::OnFocusOut();
  if (buffer_ && buffer_.Length() == 0) RestoreCommitted();
  CommitIfPending();
  UpdateStateColors();
  HideOnScreenKeyboard();
}

// A box whose screen has been taken away loses the focus too, but nobody waits for its entry any more.
void CEditBox::CommitIfPending() {
  if (commitOnLeave_ && commitPending_ && callback_) Enter();
}

// Typing. Every callback may give the box a new text, and so a new buffer.

bool CEditBox::OnKey(ActionCode action) {
  const Ref keepAlive(this);
  switch (action) {
    case ACTION_ENTER: return Enter();
    case ACTION_PLUS:
    case ACTION_MINUS: return Step(action);
    case ACTION_BACKSPACE: return DeleteLast();
    case ACTION_SPACE: return IsPassword() ? TypeCharacter(action) : TypeSpace();  // a blank is part of a password
    case ACTION_LEFT:
    case ACTION_RIGHT:
    case ACTION_UP:
    case ACTION_DOWN:
    case ACTION_TAB: return CControl::OnKey(action);
    case ACTION_SHIFT_TAB: return false;  // it comes with a character, which is not meant for the text
    default: return TypeCharacter(action);
  }
}

void CEditBox::MarkEdited() {
  editing_ = commitPending_ = true;
  ShowBuffer();
}

bool CEditBox::Accepts(CHAR16 character) const {
  if (IsText() || IsPassword()) return true;
  return base_ == NumberBase::Hex ? HexDigitValue(character) >= 0 : character >= u'0' && character <= u'9';
}

// With commit on leave the first key of an edit replaces the old text, whatever character it types.
bool CEditBox::BeginKey() {
  const bool replaces = commitOnLeave_ && !editing_;
  if (!buffer_ || (buffer_.IsFull() && !replaces)) return false;
  Raise(ItemEvent::EditingBegins);
  if (replaces) buffer_.Assign(nullptr);
  return true;
}

bool CEditBox::TypeCharacter(ActionCode action) {
  const CHAR16 character = GetKeyChar();
  if (character == 0 || GetKeyScanCode() != 0 || !BeginKey()) return false;

  CHAR16 answer = character;
  if (IsPassword()) Raise(KeyEvent(action), &answer);
  const bool refused = answer == 0 || (IsPassword() && answer == kPasswordCharRefused);
  if (!refused && Accepts(character)) buffer_.Append(character);
  MarkEdited();
  return !refused;
}

bool CEditBox::TypeSpace() {
  if (!IsText() || !BeginKey() || !buffer_.Append(u' ')) return false;
  MarkEdited();
  return true;
}

bool CEditBox::DeleteLast() {
  if (buffer_.Length() == 0) return false;
  if (!editing_) Raise(ItemEvent::EditingBegins);
  buffer_.Erase(buffer_.Length() - 1);
  MarkEdited();
  CHAR16 character = kPasswordBackspace;
  if (IsPassword()) Raise(KeyEvent(ACTION_BACKSPACE), &character);
  return true;
}

// Except in a password, the containers get to see the key too.
bool CEditBox::Step(ActionCode action) {
  if (IsPassword()) return TypeCharacter(action);
  if (const NumberRange* range = GetRange(); range && committed_) {
    StepNumber(NumberRange(*range), action == ACTION_PLUS);
  } else if (IsText() && commitOnLeave_ && !editing_) {
    const ScopedValue flags(gEditKeyFlags, action == ACTION_PLUS ? EditKeyFlags::Plus : EditKeyFlags::Minus);
    Enter();
  } else if (IsText()) {
    TypeCharacter(ACTION_LETTER);
  }
  return false;
}

void CEditBox::StepNumber(const NumberRange& range, bool up) {
  Raise(ItemEvent::EditingBegins);
  const NumberEntry entry(range, valueKind_);
  if (const std::optional<uint64_t> number = entry.Parse(committed_.get()))
    SetNumber(up ? entry.StepUp(*number) : entry.StepDown(*number), range.base);
  if (commitOnLeave_) Enter();
}

// Committing

bool CEditBox::Enter() {
  if (!buffer_) return false;
  // First, because what follows can take the focus away, which must not commit a second time.
  editing_ = commitPending_ = false;
  HideOnScreenKeyboard();
  if (IsPassword()) {
    EnterPassword();
  } else if (const NumberRange* range = GetRange()) {
    EnterNumber(NumberRange(*range));
  } else {
    EnterText();
  }
  return true;
}

void CEditBox::EnterPassword() {
  KeepAsCommitted();  // or an emptied password would come back as the focus moves on
  Ref ancestor(GetElement().GetParent());
  while (ancestor && !ancestor->OnKey(ACTION_DOWN)) ancestor = Ref(ancestor->GetParent());
  if (GetElement().GetParent() && gEditorHost && gEditorHost->TakesPasswordText(id_)) RaiseWithText();
}

void CEditBox::EnterText() {
  if (buffer_.Length() < limits_.minimumLength) return RestoreCommitted();
  KeepAsCommitted();
  RaiseWithText();
}

// The callback gets a copy: it may give the box a new text before it has done with this one.
void CEditBox::RaiseWithText() {
  CEditBuffer copy;
  copy.Allocate(limits_.maximumLength);
  copy.Assign(buffer_.Data());
  if (copy) Raise(ItemEvent::Activated, copy.Data());
}

void CEditBox::EnterNumber(const NumberRange& range) {
  const NumberEntry entry(range, valueKind_);
  const std::optional<uint64_t> typed = entry.Parse(buffer_.Data());
  if (!typed || buffer_.Length() < limits_.minimumLength || !entry.IsInRange(*typed)) {
    if (gEditorHost) gEditorHost->RunEntryError(GetEngineMessage(EngineMessage::InvalidInputRange), id_);
    return RestoreCommitted();
  }
  uint64_t number = entry.Snap(*typed);
  if (number != *typed || buffer_.Length() == 0) SetNumber(number, range.base);
  if (!callback_ || !GetElement().IsFocusable()) return;
  KeepAsCommitted();
  Raise(ItemEvent::Activated, &number);
}
