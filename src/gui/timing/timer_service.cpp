#include "gui/timing/timer_service.h"

#include "gui/app/application.h"
#include "gui/element/element.h"
#include "platform/global.h"

namespace {

constexpr TimerId kFirstCallbackTimer = 0x80000000;

template <class Timers>
TimerId StartFreeTimer(Timers& timers, int32_t ticks) {
  for (TimerId index = 0; index < timers.size(); ++index) {
    if (timers[index].active) continue;
    timers[index].Start(ticks);
    return index;
  }
  return kNoTimer;
}

}  // namespace

CTimerClient::~CTimerClient() { CTimerService::GetInstance().RemoveTimersOf(*this); }

CTimerService& CTimerService::GetInstance() {
  static constinit Global<CTimerService> instance;
  return *instance;
}

CTimerService::CTimerService() { CApplication::GetInstance().AddPeriodicTask(*this, kTickMilliseconds); }

TimerId CTimerService::AddCallbackTimer(CTimerClient& client, int32_t ticks) {
  const TimerId index = StartFreeTimer(callbackTimers_, ticks);
  if (index == kNoTimer) return kNoTimer;
  callbackTimers_[index].client = &client;
  return kFirstCallbackTimer + index;
}

TimerId CTimerService::AddElementTimer(CElement& element, int32_t ticks) {
  const TimerId id = StartFreeTimer(elementTimers_, ticks);
  SetTimerElement(id, element);
  return id;
}

void CTimerService::SetTimerElement(TimerId id, CElement& element) {
  if (id < kCapacity) elementTimers_[id].element = &element;
}

void CTimerService::RemoveTimersOf(const CTimerClient& client) {
  for (CallbackTimer& timer : callbackTimers_) {
    if (timer.client == &client) timer = {};
  }
}

void CTimerService::RemoveElementTimers() {
  for (ElementTimer& timer : elementTimers_) timer.active = false;
}

void CTimerService::OnTick() {
  for (TimerId id = 0; id < kCapacity; ++id) {
    ElementTimer& timer = elementTimers_[id];
    if (!timer.Expires()) continue;
    if (timer.element) timer.element->OnTimer(id);
    timer.Reload();
  }
  for (CallbackTimer& timer : callbackTimers_) {
    if (!timer.Expires()) continue;
    timer.client->OnTick();
    timer.Reload();
  }
}
