#include "gui/controls/containers/tree_node_header.h"

#include "gui/display/screen_metrics.h"
#include "gui/images/image_cache.h"
#include "gui/theme.h"

int32_t CTreeNodeHeader::Height() { return ScaleY(theme::tree::kHeaderHeight); }

void CTreeNodeHeader::Show(const Appearance& appearance) {
  if (std::exchange(appearance_, appearance) != appearance) GetElement().Invalidate();
}

const gfx::Bitmap* CTreeNodeHeader::Picture(uint16_t index) const {
  return index != 0 ? CImageCache::GetInstance().GetByFileGuid(appearance_.imageSet, index) : nullptr;
}

void CTreeNodeHeader::Paint(gfx::Canvas& canvas) {
  const auto drawAt = [&](const gfx::Bitmap& picture, int32_t x) {
    canvas.DrawBitmap(picture, x, Height() / 2 - picture.Bounds().Height() / 2);
  };
  if (appearance_.bar != gfx::kTransparent) canvas.DrawPaint({.color = appearance_.bar});
  if (const gfx::Bitmap* icon = Picture(appearance_.icon)) {
    drawAt(*icon, GetElement().GetWidth() - icon->Bounds().Width() - ScaleX(theme::tree::kIconMargin));
  }
  if (const gfx::Bitmap* arrow = Picture(appearance_.arrow)) drawAt(*arrow, 0);
}
