#include "gui/controls/layouts/box_layout.h"

#include "gui/element/element.h"
#include "platform/scope_exit.h"

void CBoxLayout::LayOut(CElement& host) {
  if (placing_) return;  // a host that changes size asks for a new layout
  const ScopedValue placing(placing_, true);
  const bool vertical = orientation_ == Orientation::Vertical;
  int32_t place = start_;
  for (CElement& child : host.Children()) {
    if (!child.IsVisible() || child.GetExcludeFromLayout()) continue;
    child.PlaceAt(vertical ? child.GetX() : place, vertical ? place : child.GetY());
    place += (vertical ? child.GetHeight() : child.GetWidth()) + spacing_;
  }
  host.FitToChildren();
}
