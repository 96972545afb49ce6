#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "gui/motion/animation_client.h"
#include "gui/motion/easing.h"
#include "platform/weak_ref.h"

// A run from 0 to 1 that follows the clock: a slow pass makes it jump, never slow down. Its client holds it as a
// member; destroying it ends it.
class CAnimation : public WeakTarget {
 public:
  static constexpr size_t kMaxEvents = 5;

  explicit CAnimation(CAnimationClient* client = nullptr, uint32_t duration = 0, Easing easing = EaseLinear)
      : client(client), duration(duration), easing(easing) {}
  virtual ~CAnimation() = default;

  void Start();  // from the beginning
  void Stop();   // without a last step
  bool IsRunning() const { return running_; }
  double GetProgress() const { return progress_; }  // before easing

  CAnimationClient* client;
  uint32_t duration;  // of one run; like all times here, in milliseconds
  Easing easing;
  uint32_t tag = 0;
  uint32_t delay = 0;        // before progress begins
  bool reverse = false;      // runs from 1 to 0
  bool repeat = false;       // starts again when a run ends
  bool autoReverse = false;  // turns round and starts again when a run ends
  // Each calls OnEvent once, when that long has passed since the start, and is then cleared.
  std::array<std::optional<uint32_t>, kMaxEvents> eventTimes;

 protected:
  // The first three call the client.
  virtual void OnStarted();
  virtual void OnProgress();
  virtual void OnFinished();
  virtual void OnStopped() {}
  virtual void OnRestarted() {}
  virtual void OnEvent(size_t /*index*/) {}

 private:
  friend class CAnimationManager;

  void Advance(uint64_t now);
  void FinishRun(uint64_t now);

  uint64_t start_ = 0;
  double progress_ = 0;
  bool running_ = false;
};
