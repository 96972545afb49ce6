// CApplication: the loops, their phases and the periodic tasks.
#include "gui/app/application.h"

#include <algorithm>

#include "base/keyboard.h"
#include "forms/packages/package_notify.h"
#include "gui/app/screen_calls.h"
#include "gui/timing/clock.h"
#include "gui/timing/update_queue.h"
#include "lib/timeline.h"
#include "platform/global.h"
#include "platform/protocol.h"

namespace {
constexpr uint32_t BitOf(Phase phase) { return 1u << static_cast<uint32_t>(phase); }
}  // namespace

CApplication& CApplication::GetInstance() {
  static constinit Global<CApplication> instance;
  return *instance;
}

void CApplication::Attach(CPointerAdapter& pointer) {
  pointerAdapter_ = &pointer;
  held_ = PointerState::None;
  keyCodes_ = FindKeyCodeProtocol();
  textInput_ = HandleProtocol<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>(gST->ConsoleInHandle);
  quit_ = false;
  frameShown_ = settled_ = false;
  for (PeriodicEntry& entry : periodicEntries_) entry.lastRun = NowInMilliseconds();
}

void CApplication::Run() {
  quit_ = false;
  while (!quit_) RunPass();
}

void CApplication::RunPass() {
  ServeScreenAndInput();
  ServeDeferredPageSwitch();
  DrainPackageNotifyQueue();
  CUpdateQueue::GetInstance().Flush();
  if (pointerAdapter_) pointerAdapter_->Service();
}

void CApplication::RunModal() {
  endModal_ = false;
  while (!endModal_) {
    ServeScreenAndInput();
    CUpdateQueue::GetInstance().Flush();
    if (gModalSinglePass) endModal_ = true;
  }
}

void CApplication::RunOutputPass() {
  ServeScreen();
  RunTimers();
  CUpdateQueue::GetInstance().Flush();
}

void CApplication::ServeScreen() {
  for (const Phase phase : {Phase::Paint, Phase::Compose, Phase::Animate}) {
    if (!IsPhaseRequested(phase)) continue;
    SetPhaseRequested(phase, false);
    RunPhase(phase);
    if (phase == Phase::Compose) frameShown_ = true;
  }
}

void CApplication::ServeScreenAndInput() {
  const bool typedAfterAFrame = frameShown_;
  ServeScreen();
  if (!typedAfterAFrame) {
    DropTypedKeys();
    // A window with nothing to draw is on the screen as well.
    if (!IsPhaseRequested(Phase::Paint) && !IsPhaseRequested(Phase::Compose)) frameShown_ = true;
    if (frameShown_) MarkTimeline("first frame shown");
  }
  if (frameShown_ && !settled_ && requestedPhases_ == 0) {
    settled_ = true;
    MarkTimeline("screen settled");
  }
  PollKeyboard();
  PollPointer();
  RunTimers();
}

bool CApplication::AddPhaseCallback(CPhaseCallback& callback, Phase phase) {
  const auto entry = std::find_if(phaseEntries_.begin(), phaseEntries_.end(), [](auto& e) { return !e.callback; });
  if (entry == phaseEntries_.end()) return false;
  *entry = {&callback, phase};
  return true;
}

void CApplication::SetPhaseRequested(Phase phase, bool on) {
  requestedPhases_ = on ? requestedPhases_ | BitOf(phase) : requestedPhases_ & ~BitOf(phase);
}

bool CApplication::IsPhaseRequested(Phase phase) const { return requestedPhases_ & BitOf(phase); }

void CApplication::RunPhase(Phase phase) {
  for (const PhaseEntry& entry : phaseEntries_) {
    if (entry.callback && entry.phase == phase) entry.callback->OnPhase(phase);
  }
}

bool CApplication::AddPeriodicTask(CPeriodicTask& task, uint32_t milliseconds) {
  const auto entry = std::find_if(periodicEntries_.begin(), periodicEntries_.end(), [](auto& e) { return !e.task; });
  if (entry == periodicEntries_.end() || milliseconds == 0) return false;
  *entry = {&task, milliseconds, NowInMilliseconds()};
  return true;
}

void CApplication::RunTimers() {
  const uint64_t now = NowInMilliseconds();
  for (PeriodicEntry& entry : periodicEntries_) {
    // A period is counted before its call, because the task may run a dialog, whose loop comes here too.
    while (entry.task && entry.lastRun + entry.period <= now) {
      entry.lastRun += entry.period;
      entry.task->OnTick();
    }
  }
}
