// CPicker: attributes, layout and colours.
#include <algorithm>

#include "gui/controls/editors/picker.h"
#include "gui/display/screen_metrics.h"

namespace {

using enum Attr;

// The pictures of a button in its normal, hovered and focused look: as files, as sets, and as indices into those.
using PictureIds = std::array<Attr, 9>;
constexpr PictureIds kButtonPictures{ImageFile,       ImageFileHover, ImageFileFocused, ImageSet,    ImageSetHover,
                                     ImageSetFocused, Image,          ImageHover,       ImageFocused};

struct PartStyle {
  const CHAR16* label;
  int32_t labelX;  // unscaled; 0 centres it
  PictureIds pictures;
};

// In the order of CPicker::Part.
constexpr PartStyle kPartStyles[] = {
    {u"+",
     0,
     {IncrementFile, IncrementFileHover, IncrementFileFocused, IncrementSet, IncrementSetHover, IncrementSetFocused,
      IncrementImage, IncrementImageHover, IncrementImageFocused}},
    {u"-",
     0,
     {DecrementFile, DecrementFileHover, DecrementFileFocused, DecrementSet, DecrementSetHover, DecrementSetFocused,
      DecrementImage, DecrementImageHover, DecrementImageFocused}},
    {u"Set",
     30,
     {ConfirmFile, ConfirmFileHover, ConfirmFileFocused, ConfirmSet, ConfirmSetHover, ConfirmSetFocused, ConfirmImage,
      ConfirmImageHover, ConfirmImageFocused}},
    {u"Cancel",
     15,
     {CancelFile, CancelFileHover, CancelFileFocused, CancelSet, CancelSetHover, CancelSetFocused, CancelImage,
      CancelImageHover, CancelImageFocused}},
};

// The buttons take these as they are.
constexpr Attr kSharedWithButtons[] = {TextColor,        FillColor,         FontFile,      FontSize,
                                       TextColorFocused, TextColorDisabled, TextColorHover};

bool IsForButtons(Attr id) {
  const auto pictured = [id](const PartStyle& style) {
    return std::find(style.pictures.begin(), style.pictures.end(), id) != style.pictures.end();
  };
  return std::any_of(std::begin(kPartStyles), std::end(kPartStyles), pictured) ||
         std::find(std::begin(kSharedWithButtons), std::end(kSharedWithButtons), id) != std::end(kSharedWithButtons);
}

}  // namespace

void CPicker::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  for (const ATTRIBUTE_RECORD& attribute : attributes) ApplyOwn(attribute);
  ApplyFont(*valueText_);
  if (fillColors_.normal != 0) valueText_->GetElement().SetFillColor(fillColors_.normal);
  valueText_->GetElement().SetWidth(GetElement().GetWidth());
  valueText_->GetElement().Invalidate();
  KeepEditorLook(attributes);
  styled_ = true;
  if (editor_) StyleEditor(attributes);
}

// A later record of an id stands for the earlier one, as it would have when applied after it. The buttons take only
// numbers and picture names, which the list may keep.
void CPicker::KeepEditorLook(AttributeList attributes) {
  for (const ATTRIBUTE_RECORD& attribute : attributes) {
    if (!IsForButtons(attribute.id)) continue;
    editorLook_.RemoveIf([&](const ATTRIBUTE_RECORD& kept) { return kept.id == attribute.id; });
    if (!editorLook_.Append(attribute)) return;  // without memory the buttons keep their defaults
  }
}

void CPicker::StyleEditor(AttributeList attributes) {
  for (CTextWidget* text : fields_) {
    ApplyFont(*text);
    if (fillColors_.normal != 0) text->GetElement().SetFillColor(fillColors_.normal);
  }
  for (size_t field = 0; field < kFields; ++field) {
    CTextWidget& text = *fields_[field];
    text.GetElement().SetSize(fieldWidth_, fieldHeight_);
    text.verticalPadding = std::max(fieldHeight_ - text.fontSize - static_cast<int32_t>(text.extraSpacing), 0) / 2;
    StyleButton(Part::Increment, field, attributes);
    StyleButton(Part::Decrement, field, attributes);
  }
  StyleButton(Part::Set, 0, attributes);
  StyleButton(Part::Cancel, 0, attributes);
  LayOutEditor();
}

void CPicker::ApplyOwn(const ATTRIBUTE_RECORD& attribute) {
  switch (attribute.id) {
    case TextAlign: valueText_->verticalAlign = attribute.As<::TextVAlign>(); break;
    case TextX: valueText_->GetElement().SetX(attribute.Int()); break;
    case TextRightMargin: valueText_->rightTrim = attribute.Int(); break;
    case PickerFieldWidth: fieldWidth_ = attribute.Int(); break;
    case PickerFieldHeight: fieldHeight_ = attribute.Int(); break;
    default: break;
  }
}

// A step button is as large as its field, and shows a sign unless it has a picture. Set and Cancel share a row.
void CPicker::StyleButton(Part part, size_t field, AttributeList attributes) {
  const PartStyle& style = kPartStyles[static_cast<size_t>(part)];
  const bool steps = style.labelX == 0;
  const ATTRIBUTE_RECORD shape[] = {
      {Width, steps ? fieldWidth_ : (GridWidth() - ScaleX(container_.columnGap)) / 2},
      {Height, fieldHeight_},
      {TextX, ScaleX(style.labelX)},
      {TextAlign, steps ? TextHAlign::Centre : TextHAlign::Left},
      {AutoSize, !steps},
  };
  Vector<ATTRIBUTE_RECORD> list;
  if (!list.Reserve(std::size(shape) + attributes.size()) || !list.AppendAll(shape)) return;
  bool pictured = false;
  for (ATTRIBUTE_RECORD attribute : attributes) {
    const size_t picture =
        std::find(style.pictures.begin(), style.pictures.end(), attribute.id) - style.pictures.begin();
    if (picture < kButtonPictures.size()) {
      attribute.id = kButtonPictures[picture];
      pictured = true;
    } else if (std::count(std::begin(kSharedWithButtons), std::end(kSharedWithButtons), attribute.id) == 0) {
      continue;
    }
    (void)list.Append(attribute);  // the room is there
  }
  CButton& button = GetButton(part, field);
  button.ApplyAttributes(list);
  button.GetElement().SetAutoSize(false);  // that was meant for its label only
  button.SetText(TextData(steps && pictured ? u"" : style.label));
}

int32_t CPicker::GridWidth() const { return kFields * fieldWidth_ + (kFields - 1) * ScaleX(container_.columnGap); }

// The editor is just wide enough for three parts, so that they wrap into a grid however wide the picker is.
void CPicker::LayOutEditor() {
  layout_->SetLeftMargin(ScaleX(container_.left));
  layout_->SetTopMargin(ScaleY(container_.top));
  layout_->SetColumnGap(ScaleX(container_.columnGap));
  layout_->SetRowGap(ScaleY(container_.rowGap));
  editor_->SetWidth(ScaleX(container_.left) + GridWidth());
  editor_->Relayout();
  if (!open_) return;
  const int32_t height = std::max(layout_->GetContentHeight(), GetElement().GetAutoHeight() ? 0 : foldedHeight_);
  editor_->SetHeight(height);
  GetElement().SetHeight(height + 2 * contentOffsetY_);
}

void CPicker::OnWidthChanged() {
  CControl::OnWidthChanged();
  CElement& text = valueText_->GetElement();
  if (!text.GetAutoWidth()) text.SetWidth(GetContentElement().GetWidth());
}

void CPicker::OnHeightChanged() {
  CControl::OnHeightChanged();
  CElement& text = valueText_->GetElement();
  if (!text.GetAutoHeight()) text.SetHeight(GetContentElement().GetHeight());
}

void CPicker::SetState(ControlState state) {
  CControl::SetState(state);
  if (state != ControlState::Hidden) UpdateStateColors();
}

void CPicker::UpdateStateColors() {
  if (open_) return;
  gfx::Color color = textColors_.normal;
  if (focused_ && textColors_.focused != 0) color = textColors_.focused;
  if (state_ == ControlState::Disabled && textColors_.disabled != 0) color = textColors_.disabled;
  ShowTextColor(valueText_->GetElement(), color);
}

void CPicker::LightField(size_t field) {
  currentField_ = field;
  for (const CTextWidget* text : fields_) {
    const bool current = text == fields_[field];
    text->GetElement().SetGlow(current);
    ShowTextColor(text->GetElement(), current ? textColors_.focused : textColors_.normal);
  }
}
