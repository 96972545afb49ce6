#include "gui/controls/display/clock.h"

#include "gui/display/screen_metrics.h"
#include "gui/timing/timer_service.h"
#include "lib/calendar.h"
#include "platform/efi/system.h"

namespace {

// From left to right: date and weekday, the time, the button.
constexpr int32_t kDayWidth = 70;
constexpr int32_t kDayHeight = 17;  // room for the descent of "Friday" below its line
constexpr int32_t kDateDrop = 4;
constexpr int32_t kTimeWidth = 82;
constexpr int32_t kTimeHeight = 36;
constexpr int32_t kTimeRise = 2;
constexpr int32_t kButtonSize = 18;

constexpr const CHAR16* kWeekdays[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                       u"Thursday", u"Friday", u"Saturday"};
constexpr const CHAR16* kSampleDate = u"20130101";  // until the clock could be read

constexpr ByLook<Attr> kIconSets{Attr::IconSet, Attr::IconSetFocused, Attr::IconSetDisabled};
constexpr ByLook<Attr> kIcons{Attr::Icon, Attr::IconFocused, Attr::IconDisabled};

// Spares the screen ten repaints a second.
void ShowIfChanged(CTextWidget& widget, const CHAR16* text) {
  if (text && widget.GetText() != text) widget.SetText(text);
}

void CentreOn(CTextWidget& text, int32_t y) { text.GetElement().SetY(y - text.GetElement().GetHeight() / 2); }

}  // namespace

bool CClock::Build() {
  if (!CControl::Build()) return false;
  time_ = AddText(theme::kClockTimeSize, kDayWidth, kTimeWidth, kTimeHeight);
  date_ = AddText(theme::kClockDaySize, 0, kDayWidth, kDayHeight);
  weekday_ = AddText(theme::kClockDaySize, 0, kDayWidth, kDayHeight);
  button_ = CreateWidget<CButton>(GetContentElement());
  if (!time_ || !date_ || !weekday_ || !button_) return false;

  button_->SetId(reinterpret_cast<ItemId>(this));
  button_->SetCallback(OnButtonEvent);
  button_->GetElement().SetSize(ScaleX(kButtonSize), ScaleY(kButtonSize));
  button_->GetElement().SetX(ScaleX(kDayWidth + kTimeWidth));
  GetElement().SetFocusable(true);
  CTimerService::GetInstance().AddCallbackTimer(*this, 1);
  return true;
}

CTextWidget* CClock::AddText(int32_t fontSize, int32_t x, int32_t width, int32_t height) {
  CTextWidget* text = CreateWidget<CTextWidget>(GetContentElement());
  if (!text) return nullptr;
  text->fontSize = ScaleY(fontSize);
  text->multiLine = text->breakAtWords = false;
  text->GetElement().SetColor(theme::kText);
  text->GetElement().SetX(ScaleX(x));
  text->GetElement().SetSize(ScaleX(width), ScaleY(height));
  return text;
}

void CClock::ApplyAttributes(AttributeList attributes) {
  CControl::ApplyAttributes(attributes);
  for (const ATTRIBUTE_RECORD& attribute : attributes) {
    for (const ByLook<Attr>& ids : {kIconSets, kIcons}) {
      if (const auto look = LookOf(ids, attribute.id)) ShowPicture(button_->GetElement(), icons_[*look]);
    }
  }
  for (CTextWidget* text : {date_, time_, weekday_}) text->fontFile = fontFile_;
  date_->SetText(kSampleDate);
  OnTick();
  PlaceTexts();
}

void CClock::PlaceTexts() {
  const int32_t half = GetElement().GetHeight() / 2, quarter = GetElement().GetHeight() / 4;
  CentreOn(*date_, quarter + ScaleY(kDateDrop));
  CentreOn(*time_, half - ScaleY(kTimeRise));
  CentreOn(*weekday_, quarter + half);
}

void CClock::OnTick() {
  EFI_TIME now{};
  if (EFI_ERROR(gRT->GetTime(&now, nullptr))) return;
  ShowIfChanged(*date_, ValueToText(BytesOf(now), ValueKind::Date).get());
  ShowIfChanged(*time_, TimeToText(now, true).get());
  ShowIfChanged(*weekday_, kWeekdays[GetDayOfWeek(now)]);
}

void CClock::SetState(ControlState state) {
  CResponsiveControl::SetState(state);
  button_->SetState(state);
}

void CClock::UpdateStateColors() {
  const gfx::Color color = hovered_ ? textColors_.hover : focused_ ? textColors_.focused : textColors_.normal;
  for (CTextWidget* text : {date_, time_, weekday_}) ShowTextColor(text->GetElement(), color);
}

void CClock::OnClick(const PointerEvent&) {
  if (IsEnabled()) OnActivate();
}

void CClock::OnButtonEvent(ItemId clock, ItemEvent event, void*) {
  if (event == ItemEvent::Activated) reinterpret_cast<CClock*>(clock)->OnActivate();
}
