#pragma once

#include "gui/input/pointer_listener.h"
#include "gui/motion/drag_limits.h"
#include "platform/weak_ref.h"

class CElement;

// What the two drag trackers share: an element that follows the pointer from pointer-down to pointer-up.
class CPointerTracker : public CPointerListener {
 public:
  CElement* GetElement() const;
  void SetElement(CElement* element);

  // From Begin until End or CApplication::CancelPointerCapture; never when the table of listeners was full.
  bool IsActive() const;

  DragMode mode = DragMode::Both;
  DragLimits limits;

 protected:
  ~CPointerTracker() = default;

  void Capture();  // needs an element
  void ReleaseCapture();
  ScreenPoint GetStartPointer() const { return startPointer_; }

 private:
  WeakRef<CElement> element_;
  ScreenPoint startPointer_;
};
