#include "gui/display/dirty_region.h"

void DirtyRegion::Add(gfx::IntRect area, const gfx::IntRect& screen) {
  area = area.Intersection(screen);
  if (area.IsEmpty()) return;
  for (size_t index = 0; index < count_;) {
    if (!rects_[index].Intersects(area)) {
      ++index;
      continue;
    }
    area = area.Union(rects_[index]);
    rects_[index] = rects_[--count_];
    index = 0;  // the grown area may reach rectangles that it missed before
  }
  if (count_ == kCapacity) {
    Clear();
    area = screen;
  }
  rects_[count_++] = area;
}
