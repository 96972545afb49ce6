#include "gui/controls/layouts/measuring_layout.h"

#include <algorithm>

#include "gui/element/element.h"
#include "platform/scope_exit.h"

void CMeasuringLayout::LayOut(CElement& host) {
  if (placing_) return;
  const ScopedValue placing(placing_, true);
  PlaceChildren(host);
  host.FitToChildren();
  const int32_t height = Measure(host);
  if (std::exchange(contentHeight_, height) != height) host.NotifyChange(ChangeMask::LaidOut);
}

int32_t CMeasuringLayout::Measure(const CElement& host) const {
  int32_t top = INT32_MAX, bottom = INT32_MIN;
  for (const CElement& child : host.Children()) {
    if (child.IsVisible()) {
      top = std::min(top, child.GetY());
      bottom = std::max(bottom, child.GetY() + child.GetHeight());
    } else if (!MeasuresPastHiddenChild()) {
      break;
    }
  }
  return top < bottom ? bottom - top + 2 * top_ : 0;
}
