#include "gui/controls/choices/option_box.h"

#include "gui/app/application.h"
#include "gui/controls/choices/entry_text.h"
#include "gui/controls/containers/page_container.h"
#include "gui/display/screen_metrics.h"
#include "lib/text.h"

namespace {

// In horizontal margins: what the text gives up, and how far the button keeps from the right edge.
constexpr int32_t kTextMargins = 6;
constexpr int32_t kButtonMargins = 3;

constexpr int32_t kGapBelow = 2;  // between the box and its pop-up
constexpr int32_t kGapAbove = 6;

bool IsPopupAttribute(Attr id) {
  return id == Attr::FontSize || id == Attr::TextColorDisabled ||
         (id >= Attr::ListTextColor && id <= Attr::EntryFillColorHoverFocused);
}

// The nearest ancestor that has a widget, else the topmost.
CElement& EnclosingWidget(CElement& element) {
  CElement* ancestor = &element;
  while (ancestor->GetParent()) {
    ancestor = ancestor->GetParent();
    if (ancestor->GetDelegate()) break;
  }
  return *ancestor;
}

}  // namespace

COptionBox::~COptionBox() {
  if (open_) gPageSlideDone = true;
}

bool COptionBox::Build() {
  if (!CControl::Build()) return false;
  textWidget_ = CreateWidget<CTextWidget>(GetContentElement());
  button_ = CreateWidget<CButton>(GetContentElement());
  popup_ = CreateWidget<CListBox>(GetElement());
  if (!textWidget_ || !button_ || !popup_) return false;

  textWidget_->fontSize = ScaleY(theme::unstyled::kTextSize);
  textWidget_->multiLine = textWidget_->breakAtWords = false;
  textWidget_->GetElement().SetAutoHeight(true);
  textWidget_->GetElement().SetColor(theme::unstyled::kText);

  button_->SetId(reinterpret_cast<ItemId>(this));
  button_->SetCallback(OnButtonEvent);
  popup_->SetId(reinterpret_cast<ItemId>(this));
  popup_->SetCallback(OnListEvent);
  SetPopupShown(false);

  GetContentElement().SetClip(false);
  frameColor = theme::unstyled::kFrame;
  GetElement().SetBackground(true);
  ShowMode();
  return true;
}

void COptionBox::ApplyAttributes(AttributeList attributes) {
  textColors_ = givenTextColors_;
  faceColors_ = givenFaceColors_;
  CControl::ApplyAttributes(attributes);
  givenTextColors_ = textColors_;
  givenFaceColors_ = faceColors_;

  for (const ATTRIBUTE_RECORD& attribute : attributes) ApplyOwn(attribute);
  ApplyFont(*textWidget_);
  if (fontFile_) popup_->SetFontName(*fontFile_);
  if (fillColors_.normal != 0) textWidget_->GetElement().SetFillColor(fillColors_.normal);
  StyleButton();
  PlaceParts();
}

void COptionBox::ApplyOwn(const ATTRIBUTE_RECORD& attribute) {
  if (IsPopupAttribute(attribute.id)) return popup_->ApplyAttributes({&attribute, 1});
  switch (attribute.id) {
    case Attr::TextAlign: textWidget_->verticalAlign = attribute.As<TextVAlign>(); break;
    case Attr::TextX: textWidget_->GetElement().SetX(attribute.Int()); break;
    case Attr::TextRightMargin: textWidget_->rightTrim = attribute.Int(); break;
    case Attr::MayOpenUpward: mayOpenUpward_ = attribute.Flag(); break;
    case Attr::DropButtonWidth: button_->GetElement().SetWidth(attribute.Int()); break;
    case Attr::DropButtonHeight: button_->GetElement().SetHeight(attribute.Int()); break;
    default: break;
  }
}

void COptionBox::StyleButton() {
  button_->SetImages(images_);
  if (button_->GetState() != ControlState::Hidden) button_->UpdateStateColors();
}

void COptionBox::PlaceParts() {
  CElement &element = GetElement(), &button = button_->GetElement();
  const int32_t room = element.GetWidth() - button.GetWidth();
  textWidget_->GetElement().SetWidth(room - kTextMargins * element.GetMarginX());
  textWidget_->AlignElement(element.GetHeight() - 2 * element.GetMarginY());
  button.SetPosition(room - kButtonMargins * element.GetMarginX(),
                     (element.GetHeight() - button.GetHeight()) / 2 - element.GetMarginY());
  popup_->GetElement().SetWidth(element.GetWidth());
}

void COptionBox::OnWidthChanged() {
  CControl::OnWidthChanged();
  PlaceParts();
}

void COptionBox::OnHeightChanged() {
  CControl::OnHeightChanged();
  PlaceParts();
}

// What the box shows

void COptionBox::SetValueKind(ValueKind kind) {
  CControl::SetValueKind(kind);
  popup_->SetValueKind(kind);
}

void COptionBox::SetText(ItemData text) {
  const size_t index = valueKind_ == ValueKind::OptionText ? *ReadNumericValue(text, ValueKind::UInt16) : 0;
  popup_->SetText(std::move(text));
  const OptionList* options = popup_->GetOptions();
  if (!options || index >= options->entries.size() || !options->entries[index]) return;

  textWidget_->SetText(DuplicateString(TakeLookFrom(*options, options->entries[index].get())).get());
  PlaceParts();
  ShowMode();
  ShowPanelColors(Look::Normal);  // a look without a face colour would keep that of the option before
  UpdateStateColors();
}

// Sets the colours and the mode that go with an option, and returns the words to show.
std::u16string_view COptionBox::TakeLookFrom(const OptionList& options, const CHAR16* chosen) {
  textColors_ = givenTextColors_;
  faceColors_ = givenFaceColors_;
  const std::optional<OptionStatus> status = valueKind_ == ValueKind::OptionText ? StatusOf(options) : std::nullopt;
  statusMode_ = status.has_value();
  if (status) {
    textColors_.normal = textColors_.focused = textColors_.hover = status->color;
    return status->text;
  }
  if (const std::optional<ColorPrefix> prefix = ParseColorPrefix(chosen)) {
    textColors_.normal = textColors_.focused = textColors_.hover = textColors_.hoverFocused = prefix->textColor;
    faceColors_.normal = faceColors_.focused = faceColors_.hoverFocused = prefix->fillColor;
    return prefix->text;
  }
  return options.title ? options.title.get() : chosen;
}

void COptionBox::ShowMode() {
  GetElement().SetGlow(!statusMode_);
  GetElement().SetBorder(!statusMode_);
  button_->SetState(statusMode_ ? ControlState::Hidden : state_);
}

void COptionBox::SetState(ControlState state) {
  CResponsiveControl::SetState(state);
  if (!IsEnabled()) Close();
  ShowMode();
}

// A look counts only when it has a text colour.
Look COptionBox::ShownLook() const {
  if (state_ == ControlState::Disabled && textColors_.disabled != 0) return Look::Disabled;
  if (hovered_ && textColors_.hover != 0) return focused_ ? Look::HoverFocused : Look::Hover;
  return focused_ && textColors_.focused != 0 ? Look::Focused : Look::Normal;
}

void COptionBox::UpdateStateColors() {
  const Look look = ShownLook();
  const bool borrowsHoverText = look == Look::HoverFocused && textColors_.hoverFocused == 0;
  ShowTextColor(textWidget_->GetElement(), borrowsHoverText ? textColors_.hover : textColors_[look]);
  ShowPanelColors(look);
}

// The pop-up

void COptionBox::Open() {
  SetPopupShown(true);
  // It must lie above the rows that follow.
  EnclosingWidget(GetElement()).BringToFront();
  GetElement().BringToFront();
  PlacePopup();
  popup_->HighlightSelection();
  gPageSlideDone = false;  // holds back the refresh of the items
}

void COptionBox::PlacePopup() {
  CElement &element = GetElement(), &popup = popup_->GetElement();
  popup.SetPosition(0, element.GetHeight() + ScaleY(kGapBelow));
  const CElement& page = EnclosingWidget(EnclosingWidget(element));
  if (mayOpenUpward_ && popup.GetBounds().bottom > page.GetBounds().bottom) {
    popup.SetY(-popup.GetHeight() - ScaleY(kGapAbove));
  }
}

void COptionBox::Close() {
  if (!open_) return;
  SetPopupShown(false);
  popup_->HighlightSelection();  // '+' and '-' step from there

  CElement& element = GetElement();
  CElement* parent = element.GetParent();
  if (parent && parent->GetLayout()) parent->GetLayout()->BuildFocusChain(*parent);
  element.NotifyAncestor(Notification::FocusChainChanged);
  element.NotifyAncestor(Notification::Repaint);
  gPageSlideDone = true;
}

void COptionBox::SetPopupShown(bool shown) {
  open_ = shown;
  CElement& popup = popup_->GetElement();
  popup.SetVisible(shown);
  popup.SetFocusable(shown);
  popup.SetHitTestable(shown);
  shown ? popup.BringToFront() : popup.SendToBack();
}

// Events

bool COptionBox::OnKey(ActionCode action) {
  if (open_ && (action == ACTION_LEFT || action == ACTION_RIGHT)) {
    Close();
    return true;
  }
  if (open_ || action == ACTION_PLUS || action == ACTION_MINUS) return popup_->OnKey(action);
  if (action != ACTION_ENTER) return CControl::OnKey(action);
  Open();
  return true;
}

void COptionBox::OnClick(const PointerEvent&) {
  if (!IsEnabled()) return;
  UpdateStateColors();
  open_ ? Close() : Open();
}

void COptionBox::OnPointerCancel(const PointerEvent& event) {
  if (event.target && !event.target->IsInside(GetElement())) Close();
}

void COptionBox::OnFocusOut() {
  CResponsiveControl::OnFocusOut();
  Close();
}

void COptionBox::OnButtonEvent(ItemId item, ItemEvent event, void*) {
  if (event != ItemEvent::Activated) return;
  const Ref box(reinterpret_cast<COptionBox*>(item));
  if (box->open_) return box->Close();
  CApplication::GetInstance().SetFocus(box->GetElement());
  box->Open();
}

void COptionBox::OnListEvent(ItemId item, ItemEvent event, void* data) {
  const Ref box(reinterpret_cast<COptionBox*>(item));
  box->Close();
  if (event == ItemEvent::Activated) box->Raise(event, data);
}
