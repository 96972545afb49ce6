// Task priority levels, events and timers. A periodic timer fires at most every 10 ms, as on a real timer tick.
#pragma once

#include <functional>

#include "platform/efi/system.h"

namespace host {

EFI_TPL CurrentTpl();
// Sets the level without running the notifications that this uncovers.
void ForceTpl(EFI_TPL level);

// For finding events that were never closed.
size_t OpenEventCount();

// Runs `action` at TPL_CALLBACK whenever the event group is signalled.
void OnEventGroup(const EFI_GUID& group, std::function<void()> action);

// An event for a device's waiters: `ready` is asked whenever somebody checks it or waits for it.
EFI_EVENT CreateWaitEvent(std::function<bool()> ready);

}  // namespace host
