#include "gui/controls/layouts/flow_layout.h"

#include <algorithm>

void CFlowLayout::PlaceChildren(CElement& host) {
  ScreenPoint slot = margin;
  int32_t rowHeight = 0;
  for (CElement* child : Order()) {
    if (!child->IsVisible()) continue;
    const int32_t advance = child->GetWidth() + spacing.x;
    if (slot.x + advance > host.GetWidth()) slot = {margin.x, slot.y + std::exchange(rowHeight, 0) + spacing.y};
    Place(*child, slot);
    rowHeight = std::max(rowHeight, child->GetHeight());
    slot.x += advance;
  }
}

DragLimits CFlowLayout::RoomFor(const CElement& host, const CElement& child, ScreenPoint) const {
  return {Between(margin.x, host.GetWidth(), child.GetWidth()), Between(margin.y, host.GetHeight(), child.GetHeight())};
}
