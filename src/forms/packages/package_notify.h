// Other drivers add, replace and remove forms while setup runs. The HII database's notifications only queue that; the
// tables change when the main loop drains the queue, between events.
#pragma once

#include "platform/efi/hii.h"

[[nodiscard]] EFI_STATUS RegisterPackageNotifications();
// Also empties the queue.
void UnregisterPackageNotifications();

bool PackageNotifyPending();
// Does nothing inside a driver's callback.
void DrainPackageNotifyQueue();
void DiscardPackageNotifyQueue();
