#include "gui/keyboard/keyboard_window.h"

#include <algorithm>

#include "gui/display/screen_metrics.h"

namespace {

constexpr int32_t kFrameWidth = 2;
constexpr int32_t kHeightPerTitle = 5;  // the keyboard is that many times as high as its title strip

}  // namespace

gfx::IntRect GetKeyboardArea(OnScreenKeyboardProtocol& keyboard) {
  uint32_t x = 0, y = 0, width = 0, height = 0;
  IgnoreStatus(keyboard.GetPosition(&keyboard, 0, &y, &x), "a failed read leaves the value that was set before it");
  IgnoreStatus(keyboard.GetSize(&keyboard, &width, &height), "a failed read leaves the value that was set before it");
  const auto bounded = [](uint32_t length) { return std::min<uint32_t>(length, gfx::Bitmap::kMaxSide); };
  return gfx::IntRect::At(bounded(x), bounded(y), bounded(width), bounded(height));
}

bool CKeyboardWindow::Build() {
  if (!CControl::Build()) return false;
  picture_ = CElement::Create(GetContentElement());
  if (!picture_) return false;
  picture_->SetFillColor(theme::keyboard::kBlank);
  picture_->SetFocusable(true);
  picture_->SetHitTestable(true);
  GetElement().SetFillColor(theme::keyboard::kFrame);
  GetElement().SetFocusable(true);
  return true;
}

void CKeyboardWindow::Refresh(bool fetch, ByteView pixels) {
  const gfx::IntRect area = keyboard_ ? GetKeyboardArea(*keyboard_) : gfx::IntRect{};
  // The keyboard learns its new place only when a drag ends.
  if (keyboard_ && !pressed_) FrameArea(area);
  if (!fetch) return ShowPixels(pixels);
  if (!area.IsEmpty()) FetchPicture(area);
}

void CKeyboardWindow::FrameArea(const gfx::IntRect& area) {
  if (area.Height() != 0) titleHeight_ = area.Height() / kHeightPerTitle;
  const gfx::IntRect frame{area.left - contentOffsetX_ - kFrameWidth, area.top - contentOffsetY_ - titleHeight_,
                           area.right + contentOffsetX_ + kFrameWidth, area.bottom + contentOffsetY_ + kFrameWidth};
  if (frame == GetElement().GetBounds()) return;
  GetElement().SetPosition(frame.left, frame.top);
  GetElement().SetSize(frame.Width(), frame.Height());
}

void CKeyboardWindow::FetchPicture(const gfx::IntRect& area) {
  const size_t count = area.Width() * area.Height();
  const auto pixels = PoolArray<EFI_GRAPHICS_OUTPUT_BLT_PIXEL>(count);
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL* buffer = pixels.get();
  if (buffer && !EFI_ERROR(keyboard_->GetPixels(keyboard_, &buffer)))
    ShowPixels(ViewBytes(pixels.get(), count * sizeof(*buffer)));
}

void CKeyboardWindow::ShowPixels(ByteView pixels) {
  picture_->SetDrawImage(true);
  picture_->SetImagePixels(pixels, OnScreenKeyboardProtocol::kGuid);
}

// The title strip, inside the frame, with a grip in its middle.
void CKeyboardWindow::Paint(gfx::Canvas& canvas) {
  using namespace theme::keyboard;
  const gfx::IntRect title{kFrameWidth, kFrameWidth, GetElement().GetWidth() - kFrameWidth, titleHeight_};
  canvas.DrawRect(gfx::ToRect(title), {.color = kTitle});
  const auto grip = gfx::IntRect::At((GetElement().GetWidth() - kGripWidth) / 2, (titleHeight_ - kGripHeight) / 2,
                                     kGripWidth, kGripHeight);
  canvas.DrawRoundRect(gfx::ToRect(grip), kGripHeight / 2, {.color = kGrip, .antiAlias = true});
}

void CKeyboardWindow::PlacePicture() {
  picture_->SetPosition(GetContentElement().GetX() + kFrameWidth, GetContentElement().GetY() + titleHeight_);
}

void CKeyboardWindow::OnWidthChanged() {
  CControl::OnWidthChanged();
  picture_->SetWidth(GetContentElement().GetWidth() - 2 * kFrameWidth);
}

void CKeyboardWindow::OnHeightChanged() {
  CControl::OnHeightChanged();
  PlacePicture();
  picture_->SetHeight(GetContentElement().GetHeight() - titleHeight_ - kFrameWidth);
}

void CKeyboardWindow::OnPointerDown(const PointerEvent& event) {
  SetPointerUse(event.target == &GetElement() ? PointerUse::Drag : PointerUse::None);
  CControl::OnPointerDown(event);
  pressed_ = true;
}

void CKeyboardWindow::OnPointerUp(const PointerEvent& event) {
  CControl::OnPointerUp(event);
  pressed_ = false;
  SetPointerUse(PointerUse::None);
  KeepOnScreen();
  if (keyboard_)
    IgnoreStatus(keyboard_->SetPosition(keyboard_, 0, picture_->GetAbsoluteY(), picture_->GetAbsoluteX()),
                 "a text object that cannot lay itself out or draw leaves the screen as it was");
}

void CKeyboardWindow::KeepOnScreen() {
  CElement& window = GetElement();
  window.SetPosition(std::max(std::min(window.GetX(), gScreenWidth - window.GetWidth()), 0),
                     std::max(std::min(window.GetY(), gScreenHeight - window.GetHeight()), 0));
}
