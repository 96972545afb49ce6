#include "gui/motion/simple_drag_tracker.h"

#include "gui/element/element.h"

void CSimpleDragTracker::Begin() {
  const CElement* element = GetElement();
  if (!element) return;
  Capture();
  startWidth_ = element->GetWidth();
  startHeight_ = element->GetHeight();
}

void CSimpleDragTracker::OnPointerMove(ScreenPoint pointer) {
  const Ref element(GetElement());
  if (!element || !IsActive()) return;
  const ScreenPoint start = GetStartPointer();
  if (mode != DragMode::Vertical) element->SetWidth(limits.x.Clamp(startWidth_ + pointer.x - start.x));
  if (mode != DragMode::Horizontal) element->SetHeight(limits.y.Clamp(startHeight_ + pointer.y - start.y));
}
