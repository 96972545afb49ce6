// For the layouts whose children the pointer moves.
#pragma once

#include "gui/controls/base/panel_widget.h"

inline CPanelWidget* PanelOf(const CElement& element) {
  return element.GetDelegate() ? element.GetDelegate()->AsPanel() : nullptr;
}

// A draggable child follows the pointer on both axes, and its moves do not run the layout.
inline void SetDraggable(CElement& child, bool on) {
  child.SetHitTestable(on);
  child.SetExcludeFromLayout(on);
  if (CPanelWidget* panel = PanelOf(child)) {
    panel->SetPointerUse(on ? CPanelWidget::PointerUse::Drag : CPanelWidget::PointerUse::None);
    panel->GetDragTracker().mode = DragMode::Both;
  }
}

inline bool IsDragged(const CElement& child) {
  CPanelWidget* panel = PanelOf(child);
  return panel && panel->GetDragTracker().IsActive();
}
