#include "gui/widget/text_badge.h"

#include "gui/display/screen_metrics.h"

namespace {

constexpr int32_t kInset = 3;
constexpr int32_t kFontSize = 12;
constexpr int32_t kFirstSize = 100;

}  // namespace

bool CTextBadge::Build() {
  CElement& element = GetElement();
  text_ = CreateWidget<CTextWidget>(element);
  if (!text_) return false;
  text_->fontSize = ScaleY(kFontSize);
  CElement& textElement = text_->GetElement();
  textElement.SetColor(gfx::kBlack);
  textElement.SetAutoHeight(true);
  textElement.SetWidth(kFirstTextWidth);
  textElement.SetPosition(kInset, kInset);

  element.SetAutoHeight(true);
  element.SetSize(kFirstSize, kFirstSize);
  element.SetFillColor(gfx::kWhite);
  element.SetVisible(false);
  return true;
}

void CTextBadge::SetText(const CHAR16* text) {
  text_->SetText(text);
  CElement& textElement = text_->GetElement();
  GetElement().SetSize(textElement.GetWidth() + 2 * kInset, textElement.GetHeight() + 2 * kInset);
  textElement.Invalidate();
}

void CTextBadge::OnXChanged() { text_->GetElement().SetX(kInset); }

void CTextBadge::OnYChanged() { text_->GetElement().SetY(kInset); }

void CTextBadge::OnWidthChanged() { text_->GetElement().SetWidth(GetElement().GetWidth() - 2 * kInset); }
