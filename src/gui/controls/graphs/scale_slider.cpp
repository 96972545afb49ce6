#include "gui/controls/graphs/scale_slider.h"

#include <algorithm>

namespace {

constexpr int32_t kFullScale = 900;
constexpr int32_t kPivot = 100;        // of the needles, on both axes
constexpr double kNumberPlace = 0.57;  // of the width and the height

// Degrees
constexpr int32_t kQuarterTurn = 90;
constexpr int32_t kFullTurn = 360;
constexpr int32_t kMajorStep = 30;
constexpr int32_t kMinorStep = 6;

constexpr float kTickInset = 0.1f;  // of the height
constexpr float kLabelDrop = 20;    // from the end of a tick to the baseline of its label

struct Tick {
  float width;
  float length;
  gfx::Color color;
};
constexpr Tick kMajorTick{3, 8, theme::dial::kMajorTick};
constexpr Tick kMinorTick{2, 5, theme::dial::kMinorTick};

constexpr struct {
  Attr file, set, index;
} kPictureIds[] = {{Attr::DialFile, Attr::DialImageSet, Attr::DialImage},
                   {Attr::NeedleFile, Attr::NeedleImageSet, Attr::NeedleImage},
                   {Attr::SecondNeedleFile, Attr::SecondNeedleImageSet, Attr::SecondNeedleImage}};

}  // namespace

bool CScaleSlider::Build() {
  if (!CControl::Build()) return false;
  for (CElement*& needle : needles_) {
    needle = CElement::Create(GetContentElement());
    if (!needle) return false;
    needle->SetPivotX(kPivot);
    needle->SetPivotY(kPivot);
  }
  number_ = CreateWidget<CTextWidget>(GetContentElement());
  if (!number_) return false;
  number_->fontSize = theme::dial::kNumberSize;
  CElement& element = number_->GetElement();
  element.SetColor(theme::dial::kText);
  element.SetAutoSize(true);
  element.SetVAlign(Alignment::Centre);
  number_->SetText(u"0");
  return true;
}

void CScaleSlider::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  for (const ATTRIBUTE_RECORD& attribute : attributes) {
    if (attribute.id == Attr::StartAngle) startAngle_ = attribute.Int();
    if (attribute.id == Attr::EndAngle) endAngle_ = attribute.Int();
    for (size_t which = 0; which < kPictures; ++which) ApplyPicture(which, attribute);
  }
  GetElement().Invalidate();
}

void CScaleSlider::ApplyPicture(size_t which, const ATTRIBUTE_RECORD& attribute) {
  CElement& element = which == 0 ? GetElement() : *needles_[which - 1];
  const auto& ids = kPictureIds[which];
  if (attribute.id == ids.file) ShowPicture(element, {.file = attribute.Guid()});
  if (attribute.id == ids.set) pictures_[which].set = attribute.Guid();
  if (attribute.id == ids.index) pictures_[which].index = attribute.Index();
  if (attribute.id == ids.set || attribute.id == ids.index) ShowPicture(element, pictures_[which]);
}

void CScaleSlider::SetText(ItemData text) {
  CControl::SetText(std::move(text));
  const uint64_t bits = ReadNumericValue(text_, valueKind_).value_or(ReadPadded<uint16_t>(text_));
  const double value = IsSignedKind(valueKind_) ? static_cast<int64_t>(bits) : static_cast<double>(bits);
  const double angle = startAngle_ + kQuarterTurn + Sweep() * value / kFullScale;
  for (CElement* needle : needles_) needle->SetRotation(std::clamp<double>(angle, INT32_MIN, INT32_MAX));
  number_->SetText(ValueToText(text_, valueKind_, base_).get());
}

void CScaleSlider::SetValue(ControlValue value) {
  CControl::SetValue(std::move(value));
  const auto* range = std::get_if<NumberRange>(&value_);
  if (range && IsSignedKind(valueKind_)) base_ = range->base;
}

// Every tick is drawn at the top, on a canvas that is turned to the tick's place.
void CScaleSlider::Paint(gfx::Canvas& canvas) {
  const gfx::Point centre = gfx::PointAt(GetElement().GetWidth() / 2, GetElement().GetHeight() / 2);
  for (int32_t turned = 0; turned <= Sweep(); turned += kMinorStep) {
    const gfx::CanvasScope scope(canvas);
    canvas.Rotate(kQuarterTurn + startAngle_ + turned, centre);
    PaintTick(canvas, turned);
  }
}

void CScaleSlider::PaintTick(gfx::Canvas& canvas, int32_t turned) const {
  const bool major = turned % kMajorStep == 0;
  const Tick& tick = major ? kMajorTick : kMinorTick;
  const float x = GetElement().GetWidth() / 2, top = GetElement().GetHeight() * kTickInset;
  canvas.DrawLine({x, top}, {x, top + tick.length},
                  {.color = tick.color, .strokeWidth = tick.width, .antiAlias = true});
  const bool liesOnFirst = turned == kFullTurn && Sweep() == kFullTurn;
  if (major && !liesOnFirst) PaintLabel(canvas, turned, top + tick.length + kLabelDrop);
}

void CScaleSlider::PaintLabel(gfx::Canvas& canvas, int32_t turned, float baseline) const {
  const PoolPtr<CHAR16> text = NumberToText(turned == 0 ? 0 : kFullScale * turned / Sweep(), NumberBase::Signed);
  if (!text) return;
  const std::u16string_view digits = text.get();
  const int32_t width = theme::dial::kLabelSize * digits.size() / 2;
  canvas.DrawText(digits, {static_cast<float>((GetElement().GetWidth() - width) / 2), baseline},
                  {.color = theme::dial::kText, .font = {.size = theme::dial::kLabelSize}});
}

void CScaleSlider::OnWidthChanged() {
  CControl::OnWidthChanged();
  const int32_t width = GetContentElement().GetWidth();
  for (CElement* needle : needles_) needle->SetWidth(width);
  number_->GetElement().SetX(width * kNumberPlace);
}

void CScaleSlider::OnHeightChanged() {
  CControl::OnHeightChanged();
  const int32_t height = GetContentElement().GetHeight();
  for (CElement* needle : needles_) needle->SetHeight(height);
  number_->GetElement().SetY(height * kNumberPlace);
}
