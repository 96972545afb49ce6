#pragma once

#include "gui/motion/pointer_tracker.h"

// Resizes an element with the pointer. The limits are those of its width and height.
class CSimpleDragTracker final : public CPointerTracker {
 public:
  void Begin();
  void End() { ReleaseCapture(); }

  void OnPointerMove(ScreenPoint pointer) override;

 private:
  int32_t startWidth_ = 0;
  int32_t startHeight_ = 0;
};
