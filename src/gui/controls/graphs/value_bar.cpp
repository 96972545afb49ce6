#include "gui/controls/graphs/value_bar.h"

#include <algorithm>

namespace {

constexpr int32_t kRim = 1;
constexpr int32_t kFirstBarWidth = 2;
constexpr uint64_t kFullPercent = 100;

// What lies beyond the control would only be clipped.
int32_t BarWidth(BarValue shown, int32_t controlWidth) {
  const uint64_t percent = shown.value * kFullPercent / (shown.scale != 0 ? shown.scale : kFullPercent);
  const uint64_t room = std::max(controlWidth - 2 * kRim, 0);
  return std::min<uint64_t>(room * percent / kFullPercent, std::max(controlWidth, 0));
}

}  // namespace

bool CValueBar::Build() {
  if (!CControl::Build()) return false;
  bar_ = CElement::Create(GetContentElement());
  if (!bar_) return false;
  bar_->SetPosition(kRim, kRim);
  bar_->SetWidth(kFirstBarWidth);
  GetElement().SetFillColor(theme::bar::kTrack);
  return true;
}

void CValueBar::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  if (fillColors_.normal != 0) bar_->SetFillColor(fillColors_.normal);
}

void CValueBar::SetText(ItemData text) {
  CControl::SetText(std::move(text));
  if (text_.empty()) return;
  bar_->SetVisible(true);
  bar_->SetWidth(BarWidth(ReadPadded<BarValue>(text_), GetElement().GetWidth()));
  bar_->SetFillColor(theme::bar::kFill);
}

void CValueBar::SetState(ControlState state) {
  CControl::SetState(state);
  if (state == ControlState::Disabled && fillColors_.disabled != 0) bar_->SetFillColor(fillColors_.disabled);
}

void CValueBar::OnWidthChanged() {
  CControl::OnWidthChanged();
  bar_->SetWidth(GetContentElement().GetWidth() - kRim);
}

void CValueBar::OnHeightChanged() {
  CControl::OnHeightChanged();
  bar_->SetHeight(GetContentElement().GetHeight() - 2 * kRim);
}
