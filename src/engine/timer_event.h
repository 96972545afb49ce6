// Timers that live in a plain event slot, because they outlast the function that starts them.
#pragma once

#include "platform/efi/base.h"

enum class TimerKind : uint32_t { Periodic = 1, Relative = 2 };

// Timers count in units of 100 ns.
inline constexpr uint64_t kTimerMillisecond = 10'000;
inline constexpr uint64_t kTimerSecond = 1000 * kTimerMillisecond;

using TimerNotify = void(EFIAPI*)(EFI_EVENT event, void* context);

// `notify` runs at TPL_CALLBACK; without one the timer can be waited for. `event` is null after a failure.
EFI_STATUS CreateTimerEvent(EFI_EVENT& event, TimerNotify notify, void* context, TimerKind kind, uint64_t triggerTime);

// Closes and clears `event` if it holds one.
void CloseTimerEvent(EFI_EVENT& event);
