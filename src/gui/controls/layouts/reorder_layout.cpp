#include "gui/controls/layouts/reorder_layout.h"

void CReorderLayout::PlaceChildren(CElement& host) {
  int32_t place = margin, extent = 0;
  for (CElement* child : Order()) {
    if (!child->IsVisible()) continue;
    const ScreenPoint resting = RestingPlace(*child);
    Place(*child, IsVertical() ? ScreenPoint{resting.x, place} : ScreenPoint{place, resting.y});
    place += IsVertical() ? child->GetHeight() : child->GetWidth();
    extent = place + margin;
    place += spacing;
  }
  if (IsVertical() && extent != host.GetHeight()) host.SetHeight(extent);
  if (!IsVertical() && extent != host.GetWidth()) host.SetWidth(extent);
}

DragLimits CReorderLayout::RoomFor(const CElement& host, const CElement& child, ScreenPoint slot) const {
  if (IsVertical()) return {{slot.x, slot.x}, Between(margin, host.GetHeight(), child.GetHeight())};
  return {Between(margin, host.GetWidth(), child.GetWidth()), {slot.y, slot.y}};
}
