#include "gui/keyboard/keyboard_display.h"

#include <algorithm>

namespace {

// Copies what two blocks of pixels, each with its place on the screen, have in common.
void CopyShared(const gfx::Pixel* source, const gfx::IntRect& from, gfx::Pixel* target, const gfx::IntRect& to) {
  const gfx::IntRect shared = from.Intersection(to);
  const auto offsetIn = [&](const gfx::IntRect& block, int y) {
    return (y - block.top) * block.Width() + shared.left - block.left;
  };
  for (int y = shared.top; y < shared.bottom; ++y)
    std::copy_n(source + offsetIn(from, y), shared.Width(), target + offsetIn(to, y));
}

// Null unless the window has a picture of the keyboard's present size.
const gfx::Pixel* ShownPixels(const CKeyboardWindow& window, const gfx::IntRect& area) {
  const gfx::Bitmap* image = window.GetPicture().GetImage();
  return image && image->Width() == area.Width() && image->Height() == area.Height() ? image->Row(0) : nullptr;
}

}  // namespace

void BltToKeyboard(CKeyboardWindow& window, const gfx::IntRect& area, const gfx::Pixel* buffer,
                   const gfx::IntRect& transfer) {
  const size_t size = sizeof(gfx::Pixel) * area.Width() * area.Height();
  if (transfer.Width() == area.Width() && transfer.Height() == area.Height())
    return window.Refresh(false, ViewBytes(buffer, size));

  gfx::Bitmap whole;
  if (!whole.Allocate(area.Width(), area.Height())) return;
  if (const gfx::Pixel* shown = ShownPixels(window, area)) CopyShared(shown, area, whole.Row(0), area);
  CopyShared(buffer, transfer, whole.Row(0), area);
  window.Refresh(false, ViewBytes(whole.Row(0), size));
}

void BltFromKeyboard(const CKeyboardWindow& window, const gfx::IntRect& area, gfx::Pixel* buffer,
                     const gfx::IntRect& transfer) {
  if (const gfx::Pixel* shown = ShownPixels(window, area)) CopyShared(shown, area, buffer, transfer);
}
