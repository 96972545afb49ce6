#pragma once

#include "base/state.h"
#include "engine/logo/screen_pixel_calls.h"

// Puts the display's pixels back when it goes. Restoring the text screen rewrites every cell, and no cell knows of the
// logo that was over it; so make this before a box, to have it go after the box.
class PixelBackup {
 public:
  PixelBackup() {
    const PixelSize screen = GetGopResolution();
    pixels_ = CaptureScreen({0, 0, screen.width, screen.height});
  }
  ~PixelBackup() {
    if (pixels_ && IsSameScreen()) PlaceImage(pixels_, Placement::TopLeft, 0, 0);
  }

  // False once the logo has given way to the text screen, or POST to setup or a boot.
  bool IsSameScreen() const {
    return QuietBoot == quietBoot_ && (PostState == state_ || PostState <= PostPhase::WaitingForKeys) &&
           (!pixels_ || pixels_.size == GetGopResolution());
  }

 private:
  PixelImage pixels_;
  bool quietBoot_ = QuietBoot;
  PostPhase state_ = PostState;
};
