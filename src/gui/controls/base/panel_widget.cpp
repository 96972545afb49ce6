#include "gui/controls/base/panel_widget.h"

bool CPanelWidget::Build() {
  CElement& element = GetElement();
  content_ = CElement::Create(element);
  if (!content_) return false;
  content_->SetClip(true);
  content_->SetPosition(contentOffsetX_, contentOffsetY_);
  element.SetContent(true);
  dragTracker_.SetElement(&element);
  resizeTracker_.SetElement(&element);
  flingScroller_.SetElement(&element);
  return true;
}

void CPanelWidget::Paint(gfx::Canvas& canvas) {
  constexpr int32_t kGlowClearance = 2;
  const CElement& element = GetElement();
  const gfx::Rect shape = gfx::ToRect(
      gfx::IntRect{frameInset, frameInset, element.GetWidth() - frameInset, element.GetHeight() - frameInset});
  const auto draw = [&](const gfx::Paint& paint) { canvas.DrawRoundRect(shape, cornerRadius, paint); };

  if (element.GetGlow()) {
    draw({.color = glowColor, .antiAlias = true, .blur = {frameInset - kGlowClearance, gfx::BlurStyle::Outer}});
  }
  if (element.GetBorder()) {
    draw({.color = frameColor, .style = gfx::PaintStyle::Stroke, .strokeWidth = 1, .antiAlias = true});
  }
  if (element.GetBackground()) draw({.color = faceColor, .antiAlias = true});
}

bool CPanelWidget::PaintsNothing() const {
  const CElement& element = GetElement();
  return !element.GetGlow() && !element.GetBorder() && !element.GetBackground();
}

void CPanelWidget::OnPointerDown(const PointerEvent& event) {
  switch (pointerUse_) {
    case PointerUse::Drag: GetElement().BringToFront(); return dragTracker_.Begin();
    case PointerUse::Resize: return resizeTracker_.Begin();
    case PointerUse::Fling: return flingScroller_.Press();
    case PointerUse::None: return CWidget::OnPointerDown(event);
  }
}

void CPanelWidget::OnPointerUp(const PointerEvent& event) {
  switch (pointerUse_) {
    case PointerUse::Drag:
      dragTracker_.End();
      return CWidget::OnPointerUp(event);  // the container wants to know where it was dropped
    case PointerUse::Resize: return resizeTracker_.End();
    case PointerUse::Fling: return flingScroller_.Release();
    case PointerUse::None: return CWidget::OnPointerUp(event);
  }
}

void CPanelWidget::OnWidthChanged() { content_->SetWidth(GetElement().GetWidth() - 2 * contentOffsetX_); }

void CPanelWidget::OnHeightChanged() { content_->SetHeight(GetElement().GetHeight() - 2 * contentOffsetY_); }
