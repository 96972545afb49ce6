/*
 * Holds a clock that moves when the program waits, and runs the actions that fall due on the way.
 * StartClock() drops the old time, limit and actions and puts Stall() into the boot services.
 */
#include "tests/host/uefi/clock.h"

#include <map>

#include "tests/host/uefi/run.h"
#include "tests/host/uefi/services.h"

namespace host {
namespace {

struct Clock {
  Duration now{};
  Duration limit = 10min;
  std::multimap<Duration, std::function<void()>> actions;
} gClock;

void MoveTo(Duration time) {
  // An action that waits can carry the clock past the end of the outer Advance(), and max() keeps
  // it from going back.
  gClock.now = std::max(gClock.now, time);
  if (gClock.now > gClock.limit) Fail("virtual time ran out: the program waits for something that never happens");
}

EFI_STATUS Stall(UINTN microseconds) {
  Advance(std::chrono::microseconds(microseconds));
  return EFI_SUCCESS;
}

}  // namespace

Duration Now() { return gClock.now; }

// An action may wait in its turn, so this is entered again while it runs.
void Advance(Duration duration) {
  const Duration end = gClock.now + duration;
  while (!gClock.actions.empty() && gClock.actions.begin()->first <= end) {
    // The action leaves the queue before it runs; otherwise a nested Advance() would find it at
    // the front and run it again.
    const auto due = gClock.actions.extract(gClock.actions.begin());
    MoveTo(due.key());
    due.mapped()();
  }
  MoveTo(end);
}

void After(Duration delay, std::function<void()> action) {
  gClock.actions.emplace(gClock.now + delay, std::move(action));
}

void SetTimeLimit(Duration sincePowerOn) { gClock.limit = sincePowerOn; }

std::optional<Duration> NextActionTime() {
  if (gClock.actions.empty()) return std::nullopt;
  return gClock.actions.begin()->first;
}

void StartClock() {
  gClock = {};
  Implement<Stall>(gBS->Stall);
}

}  // namespace host
