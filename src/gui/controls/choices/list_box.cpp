/*
 * Shows options as a column of entries in a scrolling viewport and lets keys and clicks choose
 * among them. SetValue makes the entries match the options, fills them and fits the height;
 * SetText then names the selected one. Three things are kept apart: selected_ is the choice,
 * highlightedIndex_ is where the keys move, and lit_ is the entry drawn as highlighted. Entries
 * are added and removed at the end, so the index in a click action stays right. Results leave
 * through Choose and Cancel, as events or, for a choice in a modal dialog, through globals.
 */
#include "gui/controls/choices/list_box.h"

#include "gui/app/application.h"
#include "gui/controls/choices/entry_text.h"
#include "gui/controls/choices/list_selection.h"
#include "gui/controls/containers/scroll_viewport.h"
#include "gui/controls/layouts/box_layout.h"
#include "lib/text.h"

namespace {

// The entries keep this far from every edge, so that a highlight does not cover the frame.
constexpr int32_t kRim = 4;

// In the order of Look: normal, focused, disabled, hover, hover and focused.
using enum Attr;
constexpr ByLook<Attr> kListTextColors{ListTextColor, ListTextColorFocused, End, ListTextColorHover, End};
constexpr ByLook<Attr> kListFillColors{ListFillColor, ListFillColorFocused, End, ListFillColorHover, End};
constexpr ByLook<Attr> kEntryTextColors{EntryTextColor, EntryTextColorFocused, End, EntryTextColorHover,
                                        EntryTextColorHoverFocused};
constexpr ByLook<Attr> kEntryFillColors{EntryFillColor, EntryFillColorFocused, End, EntryFillColorHover,
                                        EntryFillColorHoverFocused};

bool IsColumnStop(const ATTRIBUTE_RECORD& attribute) {
  return attribute.id == ColumnStart || attribute.id == ColumnEnd;
}

ByLook<gfx::Color> Overridden(ByLook<gfx::Color> colors, const ByLook<gfx::Color>& overrides) {
  for (const Look look : kLooks) {
    // 0 stands for not given, so an override cannot ask for the colour 0.
    if (overrides[look] != 0) colors[look] = overrides[look];
  }
  return colors;
}

// A list of a given height holds whole sentences, and may have a thumb beside them.
void LayOutAsSentence(CTextWidget& text) {
  text.breakAtWords = true;
  text.rightTrim = theme::thumb::kInset + theme::kSmallGap;
}

}  // namespace

bool CListBox::Build() {
  if (!CControl::Build()) return false;
  viewport_ = CreateWidget<CScrollViewport>(GetContentElement(), DragMode::Vertical);
  list_ = viewport_ ? CElement::Create(viewport_->GetElement()) : nullptr;
  entryAction_ = MakeClickAction([this](int64_t index) {
    // Asked at the click and not when the entry is made, as one action serves all entries: a list
    // that cannot take the focus ignores clicks.
    if (GetElement().IsFocusable()) Choose(static_cast<int32_t>(index));
  });
  if (!list_ || !entryAction_ || !list_->SetLayout(MakeRef<CBoxLayout>().get())) return false;
  list_->SetAutoHeight(true);
  if (!viewport_->SetContent(*list_)) return false;
  viewport_->GetElement().SetPosition(kRim, kRim);

  frameColor = theme::unstyled::kFrame;
  faceColor = theme::unstyled::kListFace;
  GetElement().SetBackground(true);
  GetElement().SetBorder(true);
  GetElement().SetGlow(true);
  return true;
}

void CListBox::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  // A list of attributes with stops gives all of them.
  if (std::any_of(attributes.begin(), attributes.end(), IsColumnStop)) columnStopCount_ = 0;
  for (const ATTRIBUTE_RECORD& attribute : attributes) {
    // A newly given height holds no frame yet, so FitToRows must add it again.
    if (attribute.id == Height) frameHeight_ = 0;
    if (attribute.id == FaceColor) faceColor = attribute.Color();
    if (attribute.id == FrameColor) frameColor = attribute.Color();
    if (attribute.id == FitRows) fitsRows_ = attribute.Flag();
    if (attribute.id == CancelOnClickElsewhere) cancelsOnClickElsewhere_ = attribute.Flag();
    if (attribute.id == Attr::MarkSelection) marksSelection_ = attribute.Flag();
    if (attribute.id == Attr::OneLineEntries) oneLineEntries_ = attribute.Flag();
    StoreColumnStop(attribute);
    StoreEntryColor(attribute);
  }
}

void CListBox::StoreColumnStop(const ATTRIBUTE_RECORD& attribute) {
  if (!IsColumnStop(attribute) || columnStopCount_ == columnStops_.size()) return;
  columnStops_[columnStopCount_++] = {attribute.Int(), attribute.id == ColumnEnd};
}

void CListBox::StoreEntryColor(const ATTRIBUTE_RECORD& attribute) {
  if (const auto look = LookOf(kListTextColors, attribute.id)) textColors_[*look] = attribute.Color();
  if (const auto look = LookOf(kListFillColors, attribute.id)) fillColors_[*look] = attribute.Color();
  if (const auto look = LookOf(kEntryTextColors, attribute.id)) entryTextColors_[*look] = attribute.Color();
  if (const auto look = LookOf(kEntryFillColors, attribute.id)) entryFillColors_[*look] = attribute.Color();
}

void CListBox::SetState(ControlState state) {
  CControl::SetState(state);
  if (state == ControlState::Hidden) return;
  for (CListBoxItem* entry : entries_) {
    if (entry->GetState() != state) entry->SetState(state);
  }
}

void CListBox::OnWidthChanged() {
  CControl::OnWidthChanged();
  const int32_t width = GetContentElement().GetWidth() - 2 * kRim;
  list_->SetWidth(width);
  viewport_->GetElement().SetWidth(width);
  for (CListBoxItem* entry : entries_) entry->GetElement().SetWidth(width);
}

void CListBox::OnHeightChanged() {
  CControl::OnHeightChanged();
  viewport_->GetElement().SetHeight(GetContentElement().GetHeight() - 2 * kRim);
}

// The entries

void CListBox::SetValue(ControlValue value) {
  CControl::SetValue(std::move(value));
  const OptionList* options = GetOptions();
  // Asked before SetEntryCount, which may remove the lit entry and so empty the weak reference.
  const bool wasLit = lit_;
  // The flag counts as 1: three options that end in a tag give two entries. Without options the
  // count is 0, and the loop below does not touch the null pointer.
  SetEntryCount(options ? options->entries.size() - EndsInEntryTag(*options) : 0);
  for (size_t i = 0; i < entries_.size(); ++i) FillEntry(*entries_[i], options->entries[i].get());
  FitToRows();
  MarkSelection();

  selected_ = ClampIndex(selected_);
  highlightedIndex_ = ClampIndex(highlightedIndex_);
  if (wasLit || focused_) Light(highlightedIndex_);
}

// When memory is short the list ends early.
void CListBox::SetEntryCount(size_t count) {
  while (entries_.size() > count) {
    entries_.back()->GetElement().RemoveFromParent();
    entries_.Truncate(entries_.size() - 1);
  }
  while (entries_.size() < count && AppendEntry()) continue;
}

bool CListBox::AppendEntry() {
  // Room is reserved before the widget is made, so that no entry ends up in list_ without a place
  // in entries_.
  CListBoxItem* entry = entries_.Reserve(entries_.size() + 1) ? CreateWidget<CListBoxItem>(*list_) : nullptr;
  if (!entry) return false;
  // The entry is not yet in entries_, so the count is its own index: 0 for the first.
  entry->SetClickAction(entryAction_, EntryCount());
  entry->SetValueKind(ValueKind::Text);
  if (state_ == ControlState::Disabled) entry->SetState(state_);
  ApplyFont(entry->GetTextWidget());
  if (!fitsRows_) LayOutAsSentence(entry->GetTextWidget());
  if (oneLineEntries_) entry->GetTextWidget().multiLine = false;
  return entries_.Append(entry);
}

void CListBox::FillEntry(CListBoxItem& entry, const CHAR16* text) {
  // Later layers win: the list's colours, the entry attributes, then a prefix, which sets the
  // normal look alone. "[:C,04,FF00FF00,FF000000]Safe" shows Safe in FF00FF00 on FF000000 until
  // another look applies.
  ByLook<gfx::Color> textColors = Overridden(textColors_, entryTextColors_);
  ByLook<gfx::Color> fillColors = Overridden(fillColors_, entryFillColors_);
  std::u16string_view words = text ? text : u"";
  if (const std::optional<ColorPrefix> prefix = ParseColorPrefix(text)) {
    words = prefix->text;
    textColors.normal = prefix->textColor;
    fillColors.normal = prefix->fillColor;
  }
  entry.SetColors(textColors, fillColors);
  entry.GetTextWidget().columnStops = std::span(columnStops_.data(), columnStopCount_);
  // Copied, as the words behind a prefix can end before the text does and then have no terminator.
  entry.SetText(TextData(DuplicateString(words).get()));
}

void CListBox::FitToRows() {
  CElement& element = GetElement();
  int32_t rows = 0;
  // At most ten entries count and the rest scroll: 14 entries of 20 give 200, and 208 with the
  // rim. An empty list keeps its height.
  for (int32_t i = 0; i < RowCount(); ++i) rows += entries_[i]->GetElement().GetHeight();
  if (!fitsRows_) {
    // Takes off the frame added last time before adding it again. A given height of 100 becomes
    // 108, and stays 108 on the next call, as 108 - 8 + 8.
    element.SetHeight(element.GetHeight() - std::exchange(frameHeight_, 2 * kRim) + 2 * kRim);
  } else if (rows > 0) {
    element.SetHeight(rows + 2 * kRim);
  }

  // A list that became shorter must not stay scrolled out of sight.
  StopSlide();
  list_->FitToChildren();
  // Moves the list down but not up: with a minimum of -40, a list at -100 comes to -40 and one at
  // -20 stays.
  list_->SetY(std::max(list_->GetY(), viewport_->GetRange().y.minimum.value_or(0)));
}

// The highlight

void CListBox::SetText(ItemData text) {
  CControl::SetText(std::move(text));
  if (text_.empty() || valueKind_ != ValueKind::OptionText) return;
  // Clamped to the entries there are now, so the value has to be set before the text; in an empty
  // list the index becomes 0.
  selected_ = ClampIndex(static_cast<int32_t>(*ReadNumericValue(text_, ValueKind::UInt16)));
  // A refresh that changes nothing leaves the list where the user scrolled it.
  selected_ == highlightedIndex_ ? Light(selected_) : HighlightSelection();
  MarkSelection();
}

void CListBox::HighlightSelection() { MoveHighlight(selected_, Scroll::Jump); }

void CListBox::Light(int32_t index) {
  if (entries_.empty() || lit_ == entries_[index]) return;
  Unlight();
  lit_ = entries_[index];
  lit_->OnFocusIn();
}

void CListBox::Unlight() {
  if (CListBoxItem* entry = std::exchange(lit_, nullptr)) entry->OnFocusOut();
}

void CListBox::MoveHighlight(int32_t index, Scroll scroll) {
  if (entries_.empty()) return;
  highlightedIndex_ = ClampIndex(index);
  Light(highlightedIndex_);

  // Earlier motion has to end before the entry is measured against the view.
  StopSlide();
  viewport_->StopCoasting();
  const std::optional<Edge> edge = EdgeCutting(highlightedIndex_);
  if (!edge) return;
  const CElement &entry = entries_[highlightedIndex_]->GetElement(), &view = viewport_->GetElement();
  scroll == Scroll::Jump ? PlaceChildInView(*list_, entry, view, 0, *edge)
                         : SlideChildIntoView(*list_, entry, view, 0, Orientation::Vertical, *edge);
}

// Nothing for an entry that is wholly in view.
std::optional<CControl::Edge> CListBox::EdgeCutting(int32_t index) const {
  const gfx::IntRect entry = entries_[index]->GetElement().GetBounds(), view = viewport_->GetElement().GetBounds();
  if (entry.top < view.top) return Edge::Near;
  if (entry.bottom > view.bottom) return Edge::Far;
  return std::nullopt;
}

// To the far end of the page that begins with the first entry beyond the edge.
void CListBox::TurnPage(Edge edge) {
  // With entries 0 to 9 in view, Page Down from 3 finds 10 as the first one cut and goes to 10 + 9
  // = 19. MoveHighlight clamps a target past the end. If nothing is cut on that side, the
  // highlight stays.
  const int32_t step = edge == Edge::Near ? -1 : 1;
  for (int32_t index = highlightedIndex_; index >= 0 && index < EntryCount(); index += step) {
    if (EdgeCutting(index) == edge) return MoveHighlight(index + step * (RowCount() - 1));
  }
}

void CListBox::OnFocusIn() {
  CControl::OnFocusIn();
  MarkSelection();
  Light(highlightedIndex_);
}

void CListBox::OnFocusOut() {
  CControl::OnFocusOut();
  Unlight();
  MarkSelection();
}

// A list that marks its selection keeps showing it while it has not the focus, such as the drive whose folders
// another list shows.
void CListBox::MarkSelection() {
  // Without a text no selection was given, and the 0 that selected_ starts with must not be
  // marked.
  const bool shown = marksSelection_ && !focused_ && !text_.empty();
  if (shown) Unlight();
  for (int32_t i = 0; i < EntryCount(); ++i) entries_[i]->SetMarked(shown && i == selected_);
}

// Keys and events

bool CListBox::OnKey(ActionCode action) {
  // Handlers run from here may let go of the list, and Light still needs it after Cancel.
  const Ref keepAlive(this);
  switch (action) {
    case ACTION_UP: MoveHighlight(highlightedIndex_ - 1); break;
    case ACTION_DOWN: MoveHighlight(highlightedIndex_ + 1); break;
    case ACTION_PAGE_UP: TurnPage(Edge::Near); break;
    case ACTION_PAGE_DOWN: TurnPage(Edge::Far); break;
    case ACTION_HOME: MoveHighlight(0); break;
    case ACTION_END: MoveHighlight(EntryCount() - 1); break;
    case ACTION_PLUS: StepSelection(1); break;
    case ACTION_MINUS: StepSelection(-1); break;
    case ACTION_ENTER:
      if (!entries_.empty()) entries_[highlightedIndex_]->OnActivate();
      break;
    case ACTION_ESCAPE:
      Cancel();
      // highlightedIndex_ is left as it is: with 2 selected and 5 highlighted, this lights 2, but
      // Down goes on to 6.
      Light(selected_);
      break;
    case ACTION_TAB: return CControl::OnKey(action);
    default: return false;
  }
  return true;
}

// Works on a list that is not focusable too: that of a closed option box.
void CListBox::StepSelection(int32_t step) {
  if (entries_.empty()) return;
  // Wraps at both ends; adding the count keeps the remainder from being negative. With five
  // entries, 4 and a step of 1 give 0, and 0 and a step of -1 give 4.
  selected_ = (highlightedIndex_ + step + EntryCount()) % EntryCount();
  HighlightSelection();
  Choose(selected_);
}

void CListBox::Choose(int32_t index) {
  if (!callback_) return;
  gListSelectIndex = static_cast<uint16_t>(index);
  if (!gModalDialogActive) return Raise(ItemEvent::Activated, &index);
  // Index and flag are set before the dialog ends, so that they are there for the code that runs
  // after it. No event is raised in this case.
  gListSelectMade = true;
  CApplication::GetInstance().EndModal();
}

void CListBox::Cancel() {
  if (GetElement().IsFocusable()) Raise(ItemEvent::Cancelled);
}

void CListBox::OnPointerCancel(const PointerEvent& event) {
  if (cancelsOnClickElsewhere_ && !(event.target && event.target->IsInside(GetElement()))) Cancel();
}
