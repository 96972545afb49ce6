#include "gui/controls/base/control.h"

#include "gui/app/application.h"
#include "gui/app/main_window.h"
#include "gui/widget/text_widget.h"

namespace {

constexpr int32_t kFrameInset = 3;

constexpr std::pair<ActionCode, Notification> kNavigationKeys[] = {
    {ACTION_LEFT, Notification::Left},      {ACTION_RIGHT, Notification::Right},
    {ACTION_UP, Notification::Up},          {ACTION_DOWN, Notification::Down},
    {ACTION_PAGE_UP, Notification::PageUp}, {ACTION_PAGE_DOWN, Notification::PageDown},
    {ACTION_TAB, Notification::Tab},        {ACTION_HOME, Notification::Home},
    {ACTION_END, Notification::End},
};

std::span<CFocusGroup* const> FocusGroups() { return CApplication::GetInstance().GetKeyListeners(); }

void ShowCursor(CursorShape shape) {
  if (CMainWindow::IsOpen()) CMainWindow::GetInstance().SetCursorShape(shape);
}

// How far `child` has to move on one axis.
int32_t DistanceToEdge(const CElement& child, const CElement& viewport, int32_t offset, Orientation axis, bool far) {
  const gfx::IntRect inner = child.GetBounds(), outer = viewport.GetBounds();
  if (axis == Orientation::Horizontal)
    return far ? outer.right - offset - inner.right : outer.left + offset - inner.left;
  return far ? outer.bottom - offset - inner.bottom : outer.top + offset - inner.top;
}

}  // namespace

CControl::CControl() : slideAnimation_(this, kSlideMilliseconds, EaseInCubic) {
  contentOffsetX_ = contentOffsetY_ = 0;
  faceColor = frameColor = gfx::kTransparent;
  cornerRadius = 0;
  frameInset = kFrameInset;
}

bool CControl::Build() {
  if (!CPanelWidget::Build()) return false;
  CElement& element = GetElement();
  element.SetHitTestable(true);
  element.SetBackground(false);
  element.SetBorder(false);
  element.SetGlow(false);
  return true;
}

void CControl::SetState(ControlState state) {
  state_ = state;
  GetElement().SetVisible(state != ControlState::Hidden);
  GetElement().SetEnabled(IsEnabled());
}

void CControl::RegisterFocus() {
  if (GetElement().IsFocusable()) CApplication::GetInstance().AddFocusElement(GetElement(), IsEnabled());
}

Look CControl::GetLook() const {
  if (state_ == ControlState::Disabled) return Look::Disabled;
  if (hovered_) return focused_ ? Look::HoverFocused : Look::Hover;
  return focused_ ? Look::Focused : Look::Normal;
}

void CControl::UpdateStateColors() { ShowPanelColors(GetLook()); }

void CControl::ShowPanelColors(Look look) {
  const auto update = [this](gfx::Color& shown, gfx::Color wanted) {
    if (wanted == 0 || wanted == shown) return;
    shown = wanted;
    GetElement().Invalidate();
  };
  update(frameColor, frameColors_[look]);
  update(faceColor, faceColors_[look]);
}

void CControl::OnHoverEnter(const PointerEvent&) {
  if (std::exchange(hovered_, true)) return;
  GetElement().NotifyAncestor(Notification::HoverEntered);
  if (IsInteractive()) ShowCursor(CursorShape::Hand);
}

void CControl::OnHoverLeave(const PointerEvent&) {
  hovered_ = false;
  GetElement().NotifyAncestor(Notification::HoverLeft);
  if (IsInteractive()) ShowCursor(CursorShape::Arrow);
}

bool CControl::OnKey(ActionCode action) {
  for (const auto& [key, notification] : kNavigationKeys) {
    if (key != action) continue;
    GetElement().NotifyAncestor(notification);
    return true;
  }
  return false;
}

ActionCode CControl::KeyOf(Notification code) {
  for (const auto& [key, notification] : kNavigationKeys) {
    if (notification == code) return key;
  }
  return ACTION_NONE;
}

void CControl::OnFocusIn() {
  focused_ = true;
  *gFocusReporter = &GetElement();
  GetElement().NotifyAncestor(Notification::FocusEntered);
}

void CControl::OnFocusOut() {
  focused_ = false;
  GetElement().NotifyAncestor(Notification::FocusLeft);
}

void CControl::Notify(Notification code) {
  if (code == Notification::RevealFocus || code == Notification::FocusEntered || code == Notification::FocusLeft) {
    GetElement().NotifyAncestor(code);
  }
}

void CControl::Raise(ItemEvent event, void* data) {
  const Ref keepAlive(this);
  if (callback_) callback_(id_, event, data);
}

void CControl::ApplyFont(CTextWidget& text) const {
  text.fontFile = fontFile_;
  if (fontSize_ != 0) text.fontSize = fontSize_;
}

CHAR16 CControl::GetKeyChar() { return GetKeyRecord()->unicodeChar; }

uint16_t CControl::GetKeyScanCode() { return GetKeyRecord()->scanCode; }

const KeyCodeData* CControl::GetKeyRecord(bool extended) {
  const CApplication& application = CApplication::GetInstance();
  return extended && !application.HasKeyCodeProtocol() ? nullptr : &application.GetKeyRecord();
}

CElement* CControl::MoveFocus(FocusEntry direction) {
  CElement* found = nullptr;
  for (CFocusGroup* group : FocusGroups()) found = group->FindEntry(direction);
  return found;
}

void CControl::ReorderFocusElements(std::span<CElement* const> elements) {
  for (CFocusGroup* group : FocusGroups()) group->Reorder(elements);
}

void CControl::InsertFocusElements(const CElement& after, std::span<CElement* const> elements) {
  for (CFocusGroup* group : FocusGroups()) group->InsertAfter(after, elements);
}

void CControl::RemoveFocusElements(const CElement& after, std::span<CElement* const> elements) {
  for (CFocusGroup* group : FocusGroups()) group->RemoveRun(after, elements);
}

void CControl::SlideChildIntoView(CElement& slide, const CElement& child, const CElement& viewport, int32_t offset,
                                  Orientation axis, Edge edge) {
  slide_ = &slide;
  slideStart_ = slideEnd_ = {slide.GetX(), slide.GetY()};
  (axis == Orientation::Horizontal ? slideEnd_.x : slideEnd_.y) +=
      DistanceToEdge(child, viewport, offset, axis, edge == Edge::Far);
  slideAnimation_.Start();
}

void CControl::PlaceChildInView(CElement& slide, const CElement& child, const CElement& viewport, int32_t offset,
                                Edge edge) {
  StopSlide();  // its next step would undo this
  slide.SetY(slide.GetY() + DistanceToEdge(child, viewport, offset, Orientation::Vertical, edge == Edge::Far));
}

void CControl::OnAnimationStep(uint32_t, double progress) {
  const auto between = [progress](int32_t start, int32_t end) {
    return static_cast<int32_t>((end - start) * progress + start);
  };
  if (CElement* slide = slide_.get())
    slide->SetPosition(between(slideStart_.x, slideEnd_.x), between(slideStart_.y, slideEnd_.y));
}
