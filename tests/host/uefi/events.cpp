/*
 * Emulates the event, timer and task priority services in simulated time. Signalling goes through
 * Mark, which either queues a notification or sets the signalled flag, and Dispatch then runs the
 * queued ones above the current level. Timers are delayed actions that end in SignalEvent, and
 * time moves on through Advance when a check or a wait finds nothing ready. The state shared by
 * all this is gEvents, which StartEvents resets before it fills in the boot services.
 */
#include "tests/host/uefi/events.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "tests/host/uefi/clock.h"
#include "tests/host/uefi/run.h"
#include "tests/host/uefi/services.h"

namespace host {
namespace {

using TimerUnits = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
constexpr Duration kTimerTick = 10ms;
// The cap keeps a huge uint64_t time from turning negative in the signed count.
constexpr TimerUnits kLongestTimer = 24h * 365;

struct EventRecord {
  uint32_t type;
  EFI_TPL level;
  std::function<void(EFI_EVENT)> notify;
  std::optional<EFI_GUID> group;
  bool signalled = false;
  uint64_t timerSetting = 0;  // tells the current timer from those that it replaced
};

struct Events {
  EFI_TPL level = TPL_APPLICATION;
  std::map<EFI_EVENT, EventRecord> open;
  std::vector<EFI_EVENT> pending;  // notifications, oldest first
} gEvents;

EventRecord& RecordOf(EFI_EVENT event) {
  if (!IsOpenEvent(event)) Fail("use of an event that is closed or was never made");
  return gEvents.open.at(event);
}

EFI_EVENT Add(EventRecord record) { return gEvents.open.emplace(NewOpaqueHandle(), std::move(record)).first->first; }

// Runs the pending notifications above `level`, the most urgent first, and ends at that level.
void Dispatch(EFI_TPL level) {
  while (!gEvents.pending.empty()) {
    // max_element returns the first of equals, so the oldest goes first within a level: A at
    // TPL_CALLBACK, B at TPL_NOTIFY and C at TPL_CALLBACK run as B, A, C.
    const auto next = std::max_element(gEvents.pending.begin(), gEvents.pending.end(),
                                       [](EFI_EVENT a, EFI_EVENT b) { return RecordOf(a).level < RecordOf(b).level; });
    const EFI_EVENT event = *next;
    const EventRecord record = RecordOf(event);  // a copy, since the function may close its own event
    if (record.level <= level) break;
    // Removed before the call, so that the function can queue its event again. Raising the level
    // makes a nested Dispatch run only what is more urgent.
    gEvents.pending.erase(next);
    gEvents.level = record.level;
    record.notify(event);
  }
  gEvents.level = level;
}

void Queue(EFI_EVENT event) {
  if (std::count(gEvents.pending.begin(), gEvents.pending.end(), event) == 0) gEvents.pending.push_back(event);
}

EFI_TPL RaiseTpl(EFI_TPL level) {
  if (level < gEvents.level || level > TPL_HIGH_LEVEL) Fail("RaiseTPL to a lower or unknown level");
  return std::exchange(gEvents.level, level);
}

void RestoreTpl(EFI_TPL level) {
  if (level > gEvents.level) Fail("RestoreTPL to a higher level");
  Dispatch(level);
}

EFI_STATUS CreateEventEx(uint32_t type, EFI_TPL level, EFI_EVENT_NOTIFY notify, void* context, const EFI_GUID* group,
                         EFI_EVENT* event) {
  const bool waits = type & EVT_NOTIFY_WAIT;
  const bool signals = type & EVT_NOTIFY_SIGNAL;
  if (event == nullptr || (waits && signals)) return EFI_INVALID_PARAMETER;
  if ((waits || signals) && (notify == nullptr || (level != TPL_CALLBACK && level != TPL_NOTIFY))) {
    return EFI_INVALID_PARAMETER;
  }
  *event =
      Add({type, level, [=](EFI_EVENT self) { notify(self, context); }, group ? std::optional(*group) : std::nullopt});
  return EFI_SUCCESS;
}

EFI_STATUS CreateEvent(uint32_t type, EFI_TPL level, EFI_EVENT_NOTIFY notify, void* context, EFI_EVENT* event) {
  return CreateEventEx(type, level, notify, context, nullptr, event);
}

EFI_STATUS CloseEvent(EFI_EVENT event) {
  if (event == nullptr) return EFI_INVALID_PARAMETER;
  if (gEvents.open.erase(event) == 0) Fail("CloseEvent of an event that is not open");
  // Dispatch looks up the records of pending events, so a closed one must not stay there.
  std::erase(gEvents.pending, event);
  return EFI_SUCCESS;
}

void Mark(EFI_EVENT event, EventRecord& record) {
  if (record.type & EVT_NOTIFY_SIGNAL) {
    Queue(event);
  } else {
    record.signalled = true;
  }
}

EFI_STATUS SignalEvent(EFI_EVENT event) {
  if (event == nullptr) return EFI_INVALID_PARAMETER;
  EventRecord& signalled = RecordOf(event);
  Mark(event, signalled);
  if (signalled.group) {
    // Marks the whole group before a notification runs, because a function may close events and so
    // change the map. The signalled event is marked twice, which changes nothing.
    for (auto& [member, record] : gEvents.open) {
      if (record.group == signalled.group) Mark(member, record);
    }
  }
  Dispatch(gEvents.level);
  return EFI_SUCCESS;
}

// CheckEvent, without the passing of time.
EFI_STATUS TakeSignal(EFI_EVENT event) {
  if (event == nullptr) return EFI_INVALID_PARAMETER;
  const EventRecord& record = RecordOf(event);
  if (record.type & EVT_NOTIFY_SIGNAL) return EFI_INVALID_PARAMETER;
  // The notification of such an event is what may signal it. It runs here only if its level is
  // above the current one.
  if (!record.signalled && (record.type & EVT_NOTIFY_WAIT)) {
    Queue(event);
    Dispatch(gEvents.level);
  }
  // Looks the record up again, since the notification may have closed the event. Taking the signal
  // also clears it.
  return std::exchange(RecordOf(event).signalled, false) ? EFI_SUCCESS : EFI_NOT_READY;
}

EFI_STATUS CheckEvent(EFI_EVENT event) {
  const EFI_STATUS status = TakeSignal(event);
  if (status == EFI_NOT_READY) Advance(kPollTime);
  return status;
}

EFI_STATUS WaitForEvent(UINTN count, EFI_EVENT* events, UINTN* index) {
  if (gEvents.level != TPL_APPLICATION) return EFI_UNSUPPORTED;
  if (count == 0 || events == nullptr) return EFI_INVALID_PARAMETER;
  for (;;) {
    for (UINTN i = 0; i < count; ++i) {
      const EFI_STATUS status = TakeSignal(events[i]);
      if (status == EFI_NOT_READY) continue;
      if (index != nullptr) *index = i;
      return status;
    }
    const std::optional<Duration> next = NextActionTime();
    // Goes no further than the next planned action, and at most kPollTime, so that events with a
    // wait notification are asked again regularly.
    Advance(next ? std::min(*next - Now(), kPollTime) : kPollTime);
  }
}

void Arm(EFI_EVENT event, Duration delay, bool periodic) {
  After(delay, [=, setting = RecordOf(event).timerSetting] {
    if (!IsOpenEvent(event) || RecordOf(event).timerSetting != setting) return;
    // Armed again before signalling: the notification may close the event or set its timer anew,
    // and either makes this planned run do nothing.
    if (periodic) Arm(event, delay, true);
    IgnoreStatus(SignalEvent(event), "a notice to whoever listens: nothing here waits for them");
  });
}

EFI_STATUS SetTimer(EFI_EVENT event, EFI_TIMER_DELAY kind, uint64_t time) {
  if (event == nullptr || kind > TimerRelative || !(RecordOf(event).type & EVT_TIMER)) return EFI_INVALID_PARAMETER;
  // Runs planned under the older setting do nothing from now on, which is all that TimerCancel
  // needs.
  ++RecordOf(event).timerSetting;
  // The time counts units of 100 ns, so 100,000 mean 10 ms. A shorter period is raised to that
  // tick below, while a single delay may be 0.
  const Duration delay = TimerUnits(std::min<uint64_t>(time, kLongestTimer.count()));
  if (kind == TimerPeriodic) Arm(event, std::max(delay, kTimerTick), true);
  if (kind == TimerRelative) Arm(event, delay, false);
  return EFI_SUCCESS;
}

}  // namespace

EFI_TPL CurrentTpl() { return gEvents.level; }

void ForceTpl(EFI_TPL level) { gEvents.level = level; }

size_t OpenEventCount() { return gEvents.open.size(); }

bool IsOpenEvent(EFI_EVENT event) { return gEvents.open.contains(event); }

void OnEventGroup(const EFI_GUID& group, std::function<void()> action) {
  // The handle is not given out, so the event stays open until StartEvents and counts in
  // OpenEventCount.
  Add({EVT_NOTIFY_SIGNAL, TPL_CALLBACK, [=](EFI_EVENT) { action(); }, group});
}

EFI_EVENT CreateWaitEvent(std::function<bool()> ready) {
  // TakeSignal queues this each time it finds the event unsignalled. SignalEvent then sets the
  // flag, as an event of this type is not queued by Mark.
  const auto poll = [=](EFI_EVENT self) {
    if (ready()) IgnoreStatus(SignalEvent(self), "a notice to whoever listens: nothing here waits for them");
  };
  return Add({EVT_NOTIFY_WAIT, TPL_NOTIFY, poll, std::nullopt});
}

void StartEvents() {
  gEvents = {};
  Implement<RaiseTpl>(gBS->RaiseTPL);
  Implement<RestoreTpl>(gBS->RestoreTPL);
  Implement<CreateEvent>(gBS->CreateEvent);
  Implement<CreateEventEx>(gBS->CreateEventEx);
  Implement<CloseEvent>(gBS->CloseEvent);
  Implement<SignalEvent>(gBS->SignalEvent);
  Implement<CheckEvent>(gBS->CheckEvent);
  Implement<WaitForEvent>(gBS->WaitForEvent);
  Implement<SetTimer>(gBS->SetTimer);
}

}  // namespace host
