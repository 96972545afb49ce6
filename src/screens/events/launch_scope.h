#pragma once

#include "engine/logo/logo.h"

// While it lives, the display and the pointer belong to a program that setup starts. Afterwards setup has its video
// mode and its picture back.
class LaunchScope {
 public:
  LaunchScope();
  LaunchScope(const LaunchScope&) = delete;
  ~LaunchScope();

 private:
  const PixelSize resolution_ = GetGopResolution();
};
