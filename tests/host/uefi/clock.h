// Virtual time. It passes only when the program waits or polls, or when a test says so.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace host {

using Duration = std::chrono::nanoseconds;

// What a poll that finds nothing costs (CheckEvent, reading a key), so that every polling loop reaches its time-out.
inline constexpr Duration kPollTime = std::chrono::milliseconds(1);

// The time since power-on.
Duration Now();

// Lets time pass. Timers fire in order, each at its own moment.
void Advance(Duration duration);

// Has the world outside do something later, whatever the TPL is then: press a key, plug a drive in, call Stop().
void After(Duration delay, std::function<void()> action);

// The test fails when the clock passes this; ten minutes unless set. That is how a wait without end shows.
void SetTimeLimit(Duration sincePowerOn);

// When the next action of After() is due.
std::optional<Duration> NextActionTime();

}  // namespace host

using namespace std::chrono_literals;
