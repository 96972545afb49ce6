/*
 * Edits a text of several lines at a caret. A key or a click moves the caret or changes buffer_,
 * and ShowBuffer then carries both to the label, whose layout tells where the lines lie and how
 * many there are. The control's own value stays as it was until the focus leaves and WriteBack
 * converts the buffer. caret_ counts characters in the buffer, and ShowBuffer cuts it to the
 * length.
 */
#include "gui/controls/editors/text_input.h"

#include <algorithm>

#include "gui/controls/editors/editor_host.h"
#include "gui/keyboard/on_screen_keyboard.h"
#include "string_ids.h"

namespace {

constexpr float kExtraLineSpacing = 26;
// A click is taken to mean a place this far above and to the left of it.
constexpr int32_t kClickOffsetX = 15;
constexpr int32_t kClickOffsetY = 5;

constexpr MessageDescriptor kLineLimit{.title = STR_LINE_LIMIT_TITLE, .message = STR_LINE_LIMIT};

}  // namespace

bool CTextInput::Build() {
  if (!CTextEditor::Build()) return false;
  label_->caretShown = true;
  label_->extraSpacing = kExtraLineSpacing;
  return true;
}

void CTextInput::ApplyAttributes(AttributeList attributes) {
  CTextEditor::ApplyAttributes(attributes);
  label_->rightTrim = 0;
  for (const ATTRIBUTE_RECORD& attribute : attributes) {
    // The offset is kept free on the right too: a MarginX of 10 and a TextX of 5 trim 30.
    if (attribute.id == Attr::MarginX || attribute.id == Attr::TextX) label_->rightTrim += 2 * attribute.Int();
  }
}

void CTextInput::SetText(ItemData text) {
  ReplaceText(std::move(text));
  const SecretString shown = LoadBuffer();
  label_->caretPosition = caret_ = std::min(caret_, buffer_.Length());
  ShowText(shown.get());
  FitToLabel();
}

void CTextInput::UpdateStateColors() {
  ShowLookOf(state_ == ControlState::Disabled ? Look::Disabled : focused_ ? Look::Focused : Look::Normal);
}

void CTextInput::ShowBuffer() {
  if (!buffer_) return;
  label_->caretPosition = caret_ = std::min(caret_, buffer_.Length());
  ShowText(buffer_.Data());
}

void CTextInput::ShowCaret(bool shown) {
  label_->caretShown = shown;
  LabelElement().Invalidate();
}

// Keys

bool CTextInput::OnKey(ActionCode action) {
  switch (action) {
    case ACTION_TAB:
    case ACTION_SHIFT_TAB: return false;
    // caret_ is unsigned, so the comparison, which gives 0 at the start, keeps it from wrapping.
    case ACTION_LEFT: caret_ -= caret_ > 0; break;
    case ACTION_RIGHT: caret_ += caret_ < buffer_.Length(); break;
    case ACTION_UP: MoveToLine(CaretMove::Up); break;
    case ACTION_DOWN: MoveToLine(CaretMove::Down); break;
    case ACTION_BACKSPACE:
      if (caret_ > 0) buffer_.Erase(--caret_);
      break;
    default: return Insert();
  }
  ShowBuffer();
  return true;
}

bool CTextInput::Insert() {
  if (GetKeyScanCode() != 0) return true;
  const CHAR16 character = GetKeyChar();
  if (character == 0) return false;
  if (!buffer_.Insert(caret_, character == u'\r' ? u'\n' : character)) return true;
  ++caret_;
  ShowBuffer();
  // Only the laid-out label knows how the text wraps, so the character goes in first and is taken
  // out again when it makes a line too many.
  if (CountLines() <= kMaxLines) return true;

  buffer_.Erase(--caret_);
  ShowBuffer();
  if (gEditorHost) gEditorHost->ShowLineLimitWarning(kLineLimit);
  return true;
}

// A final line break opens an empty line, which is added to those of the layout.
int CTextInput::CountLines() const { return label_->GetTextLayout().CountLines() + label_->GetText().ends_with(u'\n'); }

void CTextInput::MoveToLine(CaretMove direction) {
  const CTextLayout& layout = label_->GetTextLayout();
  const std::span lines = layout.Lines();
  const auto line = std::find_if(lines.begin(), lines.end(), [this](const auto& each) { return each.end >= caret_; });
  if (line == lines.end() || line->start > label_->GetText().size()) return;
  const size_t target = line - lines.begin() + (direction == CaretMove::Up ? -1 : 1);
  // Up from the first line gives -1, which as size_t is beyond the last line, so one check covers
  // both ends.
  if (target >= lines.size()) return;
  // A caret between the end of one line and the start of the next counts as that start, so the
  // length cannot go below zero.
  const std::u16string_view before = label_->GetText().substr(line->start, std::max(caret_, line->start) - line->start);
  caret_ = layout.PositionForX(direction, target, CTextLayout::MeasureRun(before, layout.GetPaint()));
}

// Pointer and focus

size_t CTextInput::PositionAt(int32_t x, int32_t y) const {
  const CTextLayout& layout = label_->GetTextLayout();
  for (size_t line = 0; line < layout.Lines().size(); ++line) {
    // A click at y 45 counts as 40, so a baseline at 38 is passed and one at 64 is taken. Below
    // the last line the end of the text is meant.
    if (layout.Lines()[line].baseline >= y - kClickOffsetY) return layout.NearestPosition(line, x - kClickOffsetX);
  }
  return buffer_.Length();
}

void CTextInput::OnClick(const PointerEvent& event) {
  if (!IsEnabled()) return;
  if (!label_->GetText().empty()) caret_ = PositionAt(event.x, event.y);
  ShowBuffer();
  IgnoreStatus(ShowOnScreenKeyboard(KeyboardRequest::Text),
               "the on-screen keyboard is a help: without it, the real keys still work");
  UpdateStateColors();
}

void CTextInput::OnPointerCancel(const PointerEvent&) {
  // A press on the keyboard's own window must not close it.
  if (IsEnabled() && !IsKeyboardWindowPressed()) HideOnScreenKeyboard();
}

void CTextInput::OnFocusIn() {
  CTextEditor::OnFocusIn();
  ShowCaret(true);
}

void CTextInput::OnFocusOut() {
  CTextEditor::OnFocusOut();
  WriteBack();
  ShowCaret(false);
  HideOnScreenKeyboard();
}

// A text may be emptied; a number without digits stays what it was.
void CTextInput::WriteBack() {
  if (!buffer_ || (IsNumericKind(valueKind_) && buffer_.Length() == 0)) return;
  ItemData value = TextToValue(buffer_.Data(), valueKind_, base_);
  // ReplaceText leaves the buffer and the caret alone, where SetText would fill a new buffer. A
  // text that gives no value leaves the old one in place.
  if (!value.empty()) ReplaceText(std::move(value));
}
