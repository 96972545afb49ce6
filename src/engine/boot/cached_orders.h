// BootOrder and DriverOrder between storage and the cache. Storage names every option and keeps "switched off" in the
// option's own variable; the cache holds the disabled number in such an option's place.
#pragma once

#include "engine/boot/option_kinds.h"

// Turns the three orders of a freshly loaded cache into their cached form.
void MarkDisabledInCachedOrders();

// Makes a default order the cached one, without the options that no longer exist.
void LoadDefaultOrder(const OptionKind& kind, ByteView defaults);

// Stores the cached order and which options are active, and deletes the variables of removed options.
// Goes on after an error, and returns the first one that lost a change.
EFI_STATUS SaveOptionOrder(const OptionKind& kind);

// Takes back every deletion since the last save. Reload the cache afterwards.
void RestoreRemovedOptions(const OptionKind& kind);
