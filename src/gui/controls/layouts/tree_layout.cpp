#include "gui/controls/layouts/tree_layout.h"

#include "gui/display/screen_metrics.h"
#include "gui/element/element.h"
#include "gui/theme.h"

int32_t CTreeLayout::Indent() { return ScaleX(theme::tree::kIndent); }

void CTreeLayout::PlaceChildren(CElement& host) {
  int32_t y = top_;
  for (CElement& child : host.Children()) {
    if (!child.IsVisible()) continue;
    child.PlaceAt(left_ + Indent(), y);
    y += child.GetHeight() + rowGap_;
  }
}
