// LegacyDevOrder between storage, the defaults and the cache. Storage flags a disabled device in its entry; the cache
// holds the disabled number in its place. In both, the groups follow BootOrder.
#pragma once

#include "engine/boot/legacy_groups.h"
#include "forms/variables/cache_array.h"
#include "lib/variables.h"

VariableData ReadStoredLegacyOrder();
// Keeps the attributes of `old`, the variable as it was read.
[[nodiscard]] EFI_STATUS WriteStoredLegacyOrder(ByteView order, const VariableData& old);

// Turns an order into its cached form.
void MarkDisabledLegacyDevices(MutableBytes order);

// The default groups in the sequence of the stored ones. Empty when the defaults are not for these devices.
VarCacheEntry MatchDefaultLegacyOrder(ByteView defaults);

// Makes the default groups the cached ones. An option that has no default group keeps the one it has.
void SortLegacyDefaultsByBootOrder(ByteView defaults);

// Stores the cached order and "DisabledDevs". Call it after BootOrder was saved. An order that does not fit the options
// changes neither cache nor storage; the result is an error only when a change is lost.
[[nodiscard]] EFI_STATUS SaveLegacyDevOrder();
