#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "gui/app/periodic_task.h"
#include "gui/timing/timer_client.h"
#include "platform/weak_ref.h"

class CElement;

using TimerId = uint32_t;
inline constexpr TimerId kNoTimer = 0xFFFFFFFF;

// Repeating timers, counted in ticks of 100 ms. One of 0 ticks never fires, and none fires again while its handler
// runs a dialog.
class CTimerService final : public CPeriodicTask {
 public:
  static constexpr uint32_t kTickMilliseconds = 100;
  static constexpr size_t kCapacity = 64;  // of each kind

  static CTimerService& GetInstance();
  CTimerService();

  // Both give kNoTimer when all timers of the kind are taken.
  TimerId AddCallbackTimer(CTimerClient& client, int32_t ticks);
  TimerId AddElementTimer(CElement& element, int32_t ticks);  // calls its OnTimer with the timer's id

  // An element timer outlives its element, and is silent until it gets another.
  void SetTimerElement(TimerId id, CElement& element);

  void RemoveTimersOf(const CTimerClient& client);
  void RemoveElementTimers();

  void OnTick() override;

 private:
  struct Countdown {
    bool active = false;
    int32_t reload = 0;
    int32_t remaining = 0;

    void Start(int32_t ticks) { *this = {true, ticks, ticks}; }
    bool Expires() { return active && --remaining == 0; }
    void Reload() { remaining = reload; }
  };
  struct ElementTimer : Countdown {
    WeakRef<CElement> element;
  };
  struct CallbackTimer : Countdown {
    CTimerClient* client = nullptr;
  };

  std::array<ElementTimer, kCapacity> elementTimers_;
  std::array<CallbackTimer, kCapacity> callbackTimers_;
};
