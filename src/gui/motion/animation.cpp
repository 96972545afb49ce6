#include "gui/motion/animation.h"

#include "gui/motion/animation_manager.h"
#include "gui/timing/clock.h"

void CAnimation::Start() {
  start_ = NowInMilliseconds();
  running_ = true;
  CAnimationManager::GetInstance().Enter(*this);
  OnStarted();
}

void CAnimation::Stop() {
  if (!running_) return;
  running_ = false;
  OnStopped();
}

void CAnimation::OnStarted() {
  if (client) client->OnAnimationStart(tag);
}

void CAnimation::OnProgress() {
  if (client) client->OnAnimationStep(tag, easing(progress_));
}

void CAnimation::OnFinished() {
  if (client) client->OnAnimationFinished(tag);
}

void CAnimation::Advance(uint64_t now) {
  const WeakRef<CAnimation> alive(this);
  const uint64_t elapsed = now > start_ ? now - start_ : 0;  // it may have been started later in this very pass
  for (size_t index = 0; index < kMaxEvents; ++index) {
    if (!eventTimes[index] || *eventTimes[index] > elapsed) continue;
    eventTimes[index].reset();
    OnEvent(index);
    if (!alive || !running_) return;
  }

  if (elapsed >= uint64_t{delay} + duration) return FinishRun(now);
  const double done = elapsed > delay ? static_cast<double>(elapsed - delay) / duration : 0;
  progress_ = reverse ? 1 - done : done;
  OnProgress();
}

// What follows the run is settled before the client hears of it, so that whatever the client then does holds.
void CAnimation::FinishRun(uint64_t now) {
  const WeakRef<CAnimation> alive(this);
  const bool turnsRound = autoReverse;
  progress_ = reverse ? 0 : 1;
  if (turnsRound) reverse = !reverse;
  running_ = turnsRound || repeat;
  start_ = now;

  OnProgress();
  if (alive) OnFinished();
  if (alive && turnsRound) OnRestarted();
}
