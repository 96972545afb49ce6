#include "gui/controls/display/spinner.h"

#include "gui/images/image_cache.h"
#include "image_ids.h"

namespace {

// Milliseconds for a frame.
constexpr uint32_t kFirstPeriod = 50;
constexpr uint32_t kPeriodOfSpeed[] = {33, 33, 33, 33, 500, 62};

}  // namespace

constexpr CSpinner::Series CSpinner::kFastSeries{kImageFanFast, 6};
constexpr CSpinner::Series CSpinner::kSlowSeries{kImageFanSlow, 10};

CSpinner::CSpinner() : frameAnimation_(this, kFirstPeriod) { frameAnimation_.autoReverse = true; }

void CSpinner::SetSpeed(SpinnerSpeed speed) {
  if (static_cast<size_t>(speed) >= std::size(kPeriodOfSpeed)) return;
  frameAnimation_.duration = kPeriodOfSpeed[static_cast<size_t>(speed)];
  if (speed == SpinnerSpeed::Fast) series_ = kFastSeries;
  if (speed == SpinnerSpeed::Slow) series_ = kSlowSeries;
  if (frame_ >= series_.length) frame_ = 0;
  GetElement().Invalidate();
}

void CSpinner::SetRunning(bool on) {
  on ? frameAnimation_.Start() : frameAnimation_.Stop();
  GetElement().Invalidate();
}

void CSpinner::SetStillImage(uint16_t index) {
  stillImage_ = index;
  GetElement().Invalidate();
}

uint16_t CSpinner::GetShownImage() const {
  return stillImage_ != 0 ? stillImage_ : series_.firstImage + series_.length - 1 - frame_;
}

void CSpinner::OnAnimationFinished(uint32_t) {
  frame_ = (frame_ + 1) % series_.length;
  GetElement().Invalidate();
}

void CSpinner::Paint(gfx::Canvas& canvas) {
  CControl::Paint(canvas);
  const gfx::Bitmap* picture = CImageCache::GetInstance().GetByFileGuid(images_.normal.set, GetShownImage());
  if (picture) canvas.DrawBitmapRect(*picture, gfx::Rect::FromSize(GetElement().GetWidth(), GetElement().GetHeight()));
}
