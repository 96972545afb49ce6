#include "base/state.h"
#include "engine/logo/logo.h"

namespace {

constexpr UINTN kFrameWidth = 2;

void BltFill(PixelRect area, BltPixel colour) {
  if (!QuietBoot || !EngineGraphicsOutput) return;
  IgnoreStatus(EngineGraphicsOutput->Blt(EngineGraphicsOutput, &colour, EfiBltVideoFill, 0, 0, area.x, area.y,
                                         area.width, area.height, 0),
               "the screen shows what it can");
}

}  // namespace

void DrawProgressBar() {
  ProgressBarRecord& bar = PostProgressBar;
  const auto [x, y, width, height] = bar.bounds;
  bar.position += bar.step;
  if (!bar.visible || bar.position > width) return;

  BltFill(bar.bounds, bar.background);
  BltFill({x, y, bar.position, height}, bar.fill);
  if (width < kFrameWidth || height < kFrameWidth) return;
  BltFill({x, y, width, kFrameWidth}, bar.frame);
  BltFill({x, y + height - kFrameWidth, width, kFrameWidth}, bar.frame);
  BltFill({x, y, kFrameWidth, height}, bar.frame);
  BltFill({x + width - kFrameWidth, y, kFrameWidth, height}, bar.frame);
}
