#include "gui/controls/choices/toggle_switch.h"

#include "gui/display/screen_metrics.h"

namespace {

// In the order of Look: normal, focused, disabled, hover, hover and focused.
struct FaceAttributes {
  ByLook<Attr> files, sets, indices;
};

using enum Attr;
constexpr FaceAttributes kOnFaces{
    {SwitchOnFile, SwitchOnFileFocused, SwitchOnFileDisabled, SwitchOnFileHover, SwitchOnFileHoverFocused},
    {SwitchOnSet, SwitchOnSetFocused, SwitchOnSetDisabled, SwitchOnSetHover, SwitchOnSetHoverFocused},
    {SwitchOn, SwitchOnFocused, SwitchOnDisabled, SwitchOnHover, SwitchOnHoverFocused}};
constexpr FaceAttributes kOffFaces{
    {SwitchOffFile, SwitchOffFileFocused, SwitchOffFileDisabled, SwitchOffFileHover, SwitchOffFileHoverFocused},
    {SwitchOffSet, SwitchOffSetFocused, SwitchOffSetDisabled, SwitchOffSetHover, SwitchOffSetHoverFocused},
    {SwitchOff, SwitchOffFocused, SwitchOffDisabled, SwitchOffHover, SwitchOffHoverFocused}};

void StoreFace(const ATTRIBUTE_RECORD& attribute, const FaceAttributes& ids, ByLook<ImageReference>& faces) {
  if (const auto look = LookOf(ids.files, attribute.id)) faces[*look].file = attribute.Guid();
  if (const auto look = LookOf(ids.sets, attribute.id)) faces[*look].set = attribute.Guid();
  if (const auto look = LookOf(ids.indices, attribute.id)) faces[*look].index = attribute.Index();
}

}  // namespace

bool CToggleSwitch::Build() {
  if (!CControl::Build()) return false;
  face_ = CElement::Create(GetContentElement());
  if (!face_) return false;
  for (CTextWidget*& legend : legends_) {
    legend = CreateWidget<CTextWidget>(*face_);
    if (!legend) return false;
    legend->fontSize = ScaleY(theme::kBodySize);
    legend->horizontalAlign = TextHAlign::Centre;
    legend->multiLine = false;
    legend->GetElement().SetColor(theme::kAccent);
    legend->GetElement().SetAutoHeight(true);
    legend->GetElement().SetVAlign(Alignment::Centre);
  }
  return true;
}

void CToggleSwitch::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  for (const ATTRIBUTE_RECORD& attribute : attributes) {
    if (attribute.id == Legends) legendMode_ = attribute.As<SwitchLegends>();
    StoreFace(attribute, kOnFaces, onFaces_);
    StoreFace(attribute, kOffFaces, offFaces_);
  }
  for (CTextWidget* legend : legends_) legend->GetElement().SetVisible(legendMode_ != SwitchLegends::None);
  if (legendMode_ == SwitchLegends::None) return;
  WriteLegendsOnce(u"On", u"Off");
  UpdateStateColors();
}

void CToggleSwitch::SetText(ItemData text) {
  CControl::SetText(std::move(text));
  if (!text_.empty()) on_ = text_.front() != 0;
  if (legendMode_ != SwitchLegends::None) WriteLegendsOnce(u"ON", u"OFF");
}

void CToggleSwitch::WriteLegendsOnce(const CHAR16* on, const CHAR16* off) {
  if (!legends_.front()->GetText().empty()) return;
  const bool onOff = legendMode_ == SwitchLegends::OnOff;
  legends_.front()->SetText(onOff ? on : u"PWM");
  legends_.back()->SetText(onOff ? off : u"DC");
}

// A look needs both its faces. Without them a plainer look stands in, so that the position shown is always true.
const ImageReference& CToggleSwitch::FaceFor(Look look) const {
  if (look == Look::Normal || (onFaces_[look] && offFaces_[look])) return (on_ ? onFaces_ : offFaces_)[look];
  return FaceFor(look == Look::HoverFocused ? Look::Focused : Look::Normal);
}

void CToggleSwitch::UpdateStateColors() {
  const Look look = GetLookOrGreyed();
  if (!ShowPicture(*face_, FaceFor(look))) HidePicture(*face_);
  for (CTextWidget* legend : legends_) ShowTextColor(legend->GetElement(), textColors_[look]);
}

void CToggleSwitch::OnActivate() {
  int32_t wanted = !on_;
  if (GetElement().IsFocusable()) Raise(ItemEvent::Activated, &wanted);
}

void CToggleSwitch::OnClick(const PointerEvent& event) {
  const int32_t middle = GetElement().GetWidth() / 2;
  if (IsEnabled() && (on_ ? event.x > middle : event.x < middle)) OnActivate();
}

void CToggleSwitch::OnWidthChanged() {
  CControl::OnWidthChanged();
  face_->SetWidth(GetContentElement().GetWidth());
  const int32_t half = face_->GetWidth() / 2;
  for (CTextWidget* legend : legends_) legend->GetElement().SetWidth(half);
  legends_.back()->GetElement().SetX(half);
}

void CToggleSwitch::OnHeightChanged() {
  CControl::OnHeightChanged();
  face_->SetHeight(GetContentElement().GetHeight());
}
