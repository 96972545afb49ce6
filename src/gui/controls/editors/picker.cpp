// CPicker: its parts, and what keys and buttons do.
#include "gui/controls/editors/picker.h"

#include <algorithm>

#include "gui/app/application.h"
#include "gui/display/screen_metrics.h"
#include "lib/format.h"

namespace {

constexpr size_t kLongestField = 4;  // characters

// The increments have places 0 to 2, the decrements 3 to 5, Set 6 and Cancel 7: Decrement of field
// 1 is 3 + 1 = 4.
size_t ButtonIndex(CPicker::Part part, size_t field) {
  using enum CPicker::Part;
  if (part == Increment || part == Decrement) return (part == Decrement ? CPicker::kFields : 0) + field;
  return 2 * CPicker::kFields + (part == Cancel);
}

void StyleAsOneLine(CTextWidget& text) {
  text.fontSize = ScaleY(theme::unstyled::kTextSize);
  text.multiLine = text.breakAtWords = false;
  text.GetElement().SetColor(theme::unstyled::kText);
}

}  // namespace

class CPicker::CField final : public CTextWidget {
 public:
  CField(CPicker& picker, size_t index) : picker_(picker), index_(index) {}

  // The row around the picker keeps its light and its help while the editor is open, as it does for Set and Cancel.
  void OnFocusIn() override {
    // This also records the field in currentField_, to which OnFocusIn returns when the picker
    // itself gets the focus.
    picker_.LightField(index_);
    *gFocusReporter = &GetElement();
    GetElement().NotifyAncestor(Notification::FocusEntered);
  }
  void OnFocusOut() override { GetElement().NotifyAncestor(Notification::FocusLeft); }

 private:
  CPicker& picker_;
  size_t index_;
};

// Its keys go to the picker, so that Enter means Set wherever the focus is.
class CPicker::CPartButton final : public CButton {
 public:
  CPartButton(CPicker& picker, Part part, size_t field) : picker_(picker), part_(part), field_(field) {}

  void OnActivate() override { picker_.OnPart(part_, field_); }
  bool OnKey(ActionCode) override { return false; }

 private:
  CPicker& picker_;
  Part part_;
  size_t field_;
};

bool CPicker::Build() {
  if (!CControl::Build()) return false;
  valueText_ = CreateWidget<CTextWidget>(GetContentElement());
  if (!valueText_) return false;
  StyleAsOneLine(*valueText_);
  valueText_->GetElement().SetAutoHeight(true);
  valueText_->GetElement().SetWidth(kFirstTextWidth);
  fieldWidth_ = ScaleX(theme::picker::kFieldWidth);
  fieldHeight_ = ScaleY(theme::picker::kFieldHeight);
  return true;
}

// Without memory for all of its parts the picker stays folded, and the next try makes the editor anew.
bool CPicker::BuildEditor() {
  if (editor_) return true;
  editor_ = CElement::Create(GetContentElement());
  if (editor_ && AddEditorParts()) {
    // Attributes applied before there was an editor reached only editorLook_, so the new parts get
    // them from there.
    if (styled_) StyleEditor(editorLook_);
    ShowEditor(false);
    return true;
  }
  if (editor_) editor_->RemoveFromParent();
  editor_ = nullptr;
  return false;
}

// The layout places the parts in the order in which they are made.
bool CPicker::AddEditorParts() {
  const Ref<CWrapLayout> layout = MakeRef<CWrapLayout>();
  if (!layout) return false;
  const auto addRow = [this](Part part) { return AddButton(part, 0) && AddButton(part, 1) && AddButton(part, 2); };
  if (!addRow(Part::Increment)) return false;
  for (size_t field = 0; field < kFields; ++field) {
    fields_[field] = CreateWidget<CField>(*editor_, *this, field);
    if (!fields_[field]) return false;
    StyleAsOneLine(*fields_[field]);
    fields_[field]->horizontalAlign = TextHAlign::Centre;
    fields_[field]->GetElement().SetHitTestable(true);
  }
  if (!addRow(Part::Decrement) || !AddButton(Part::Set) || !AddButton(Part::Cancel)) return false;
  // Stored only once the parts are complete, and handed to the editor before the local reference
  // ends, as layout_ itself holds none.
  layout_ = layout.get();
  editor_->SetLayout(layout_);
  return true;
}

// A button that could not be made is stored as null. BuildEditor then gives up the editor, so
// ShowEditor, which does not check, runs only with a full set.
bool CPicker::AddButton(Part part, size_t field) {
  CButton* button = CreateWidget<CPartButton>(*editor_, *this, part, field);
  if (button) button->SetValueKind(ValueKind::Text);
  buttons_[ButtonIndex(part, field)] = button;
  return button != nullptr;
}

CButton& CPicker::GetButton(Part part, size_t field) const { return *buttons_[ButtonIndex(part, field)]; }

// OnEditorKey counts on this order: the fields at 0 to 2, Set at 3, Cancel at 4. The step buttons
// stay out, as the up and down keys do their work.
std::array<CElement*, CPicker::kFields + 2> CPicker::FocusElements() const {
  return {&fields_[0]->GetElement(), &fields_[1]->GetElement(), &fields_[2]->GetElement(),
          &GetButton(Part::Set).GetElement(), &GetButton(Part::Cancel).GetElement()};
}

// The value

EFI_TIME CPicker::GetTime() const { return ReadPadded<EFI_TIME>(text_); }

void CPicker::SetText(ItemData text) {
  CControl::SetText(std::move(text));
  ShowValue();
}

void CPicker::ShowValue() {
  if (!text_.empty()) valueText_->SetText(ValueToText(text_, valueKind_).get());
  // An open editor rules the size; Fold clears open_ before it calls this again.
  if (open_) return;
  const CElement& text = valueText_->GetElement();
  const bool empty = valueText_->GetText().empty();
  if (text.GetAutoHeight()) GetElement().SetHeight(empty ? 0 : text.GetHeight() + 2 * contentOffsetY_);
  if (text.GetAutoWidth()) GetElement().SetWidth(empty ? 0 : text.GetWidth() + 2 * contentOffsetX_);
}

void CPicker::ShowField(size_t field) {
  CHAR16 text[kLongestField + 1];
  FormatUnicode(text, FormatOf(field), values_[field]);
  fields_[field]->SetText(text);
}

// Stepping one field never changes another, so a value may lie beyond its range.
void CPicker::Step(size_t field, bool up) {
  // Past either end the value wraps round. With a range of 1 to 28 and a value of 31, up gives 1,
  // while down gives 30, which is still beyond the range.
  const Range range = RangeOf(field, values_);
  int32_t& value = values_[field];
  if (up) {
    value = value >= range.last ? range.first : value + 1;
  } else {
    value = value <= range.first ? range.last : value - 1;
  }
  ShowField(field);
}

// Folding and unfolding

void CPicker::Announce(PickerNotice notice) { Raise(ItemEvent::Tick, &notice); }

void CPicker::ShowEditor(bool shown) {
  for (CButton* button : buttons_) button->SetState(shown ? ControlState::Normal : ControlState::Hidden);
  editor_->SetVisible(shown);
  valueText_->GetElement().SetVisible(!shown);
}

bool CPicker::Unfold() {
  if (!IsEnabled() || !BuildEditor()) return false;
  // Has to come before open_ is set, since it does nothing while the editor is open.
  UpdateStateColors();
  open_ = true;
  Announce(PickerNotice::Unfolded);

  // Read after the notice, so that a text set by its listener is the one that is edited.
  values_ = Read(GetTime());
  for (size_t field = 0; field < kFields; ++field) ShowField(field);
  // Taken before LayOutEditor changes the height, for Fold to give back. It is also the least
  // height of the open editor when the picker does not size itself.
  foldedHeight_ = GetElement().GetHeight();
  ShowEditor(true);
  LayOutEditor();
  FocusField(0);
  return true;
}

// A dialog in between empties the focus groups, so the parts join them every time.
void CPicker::FocusField(size_t field) {
  InsertFocusElements(GetElement(), FocusElements());
  CApplication::GetInstance().SetFocus(fields_[field]->GetElement());
}

void CPicker::Fold() {
  // The flag is cleared first: a second call ends here, ShowValue may size the picker again, and
  // OnFocusIn does not send the focus back to a field.
  if (!std::exchange(open_, false)) return;
  ShowEditor(false);
  GetElement().SetHeight(foldedHeight_);
  ShowValue();
  // The picker takes the focus before its parts leave the focus group, so the focus is not left on
  // an element that is now hidden.
  CApplication::GetInstance().SetFocus(GetElement());
  RemoveFocusElements(GetElement(), FocusElements());
  Announce(PickerNotice::Folded);
}

void CPicker::OnPart(Part part, size_t field) {
  if (part == Part::Increment || part == Part::Decrement) return Step(field, part == Part::Increment);
  // A listener to Activated may drop the picker, and Fold still needs it.
  const Ref keepAlive(this);
  EFI_TIME time = GetTime();
  if (part == Part::Set) {
    // Write starts from the current time, as three fields do not fill a whole EFI_TIME.
    Write(values_, time);
    SetText(ValueData(time));
  }
  Raise(ItemEvent::Activated, part == Part::Set ? &time : nullptr);
  Fold();
}

// Events

bool CPicker::OnKey(ActionCode action) {
  const Ref keepAlive(this);
  if (open_) return OnEditorKey(action);
  return action == ACTION_ENTER ? Unfold() : CControl::OnKey(action);
}

bool CPicker::OnEditorKey(ActionCode action) {
  const auto elements = FocusElements();
  // The index of the focused part in FocusElements. One past the end means that none has the
  // focus, and the key is left to others.
  const size_t at = std::find(elements.begin(), elements.end(), MoveFocus(FocusEntry::Current)) - elements.begin();
  if (at == elements.size()) return false;
  const auto focus = [&](size_t index) { CApplication::GetInstance().SetFocus(*elements[index]); };
  const size_t otherButton = at == kFields ? kFields + 1 : kFields;
  switch (action) {
    // Among the fields the focus goes round: left from 0 gives (0 + 3 - 1) % 3 = 2. On Set and
    // Cancel both arrows lead to the other one.
    case ACTION_LEFT: focus(at < kFields ? (at + kFields - 1) % kFields : otherButton); return true;
    case ACTION_RIGHT: focus(at < kFields ? (at + 1) % kFields : otherButton); return true;
    case ACTION_UP:
    case ACTION_DOWN: at < kFields ? Step(at, action == ACTION_UP) : focus(otherButton); return true;
    case ACTION_ENTER: OnPart(Part::Set, 0); return true;
    case ACTION_ESCAPE: Fold(); return true;
    case ACTION_TAB:
      // Tab from Cancel, 4 + 1 = 5, has no next part. It folds like the paging keys and leaves the
      // key unhandled, with the focus on the picker by then.
      if (at + 1 < elements.size()) {
        focus(at + 1);
        return true;
      }
      [[fallthrough]];
    // These take the focus away, and an editor left open would keep every live value of the screens frozen.
    case ACTION_PAGE_UP:
    case ACTION_PAGE_DOWN:
    case ACTION_HOME:
    case ACTION_END: Fold(); return false;
    default: return false;
  }
}

void CPicker::OnClick(const PointerEvent&) {
  const Ref keepAlive(this);
  if (!open_) Unfold();
}

void CPicker::OnPointerCancel(const PointerEvent& event) {
  const Ref keepAlive(this);
  // A press on one of the editor's own parts keeps it open. One elsewhere drops the stepped
  // values, as Escape does: only Set writes them to the text.
  if (IsEnabled() && event.target && !event.target->IsInside(GetElement())) Fold();
}

// A click between the parts of the editor brings the focus here, where no key would work.
void CPicker::OnFocusIn() {
  CControl::OnFocusIn();
  UpdateStateColors();
  if (open_) FocusField(currentField_);
}

void CPicker::OnFocusOut() {
  CControl::OnFocusOut();
  UpdateStateColors();
}
