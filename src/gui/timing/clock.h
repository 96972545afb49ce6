// The interface's time. It comes from the processor's time-stamp counter, not from the firmware's timers.
#pragma once

#include <cstdint>

// Ticks per second. The first call measures it, which takes a millisecond.
uint64_t GetTscFrequency();

uint64_t TscToMilliseconds(uint64_t tsc);

uint64_t NowInMilliseconds();
