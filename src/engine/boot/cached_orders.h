// BootOrder and DriverOrder between storage and the cache. Storage names every option and keeps "switched off" in the
// option's own variable; the cache holds the disabled number in such an option's place.
#pragma once

#include "engine/boot/option_kinds.h"

// Turns an order that has just come from storage into its cached form. Any other variable stays as it is.
void MarkDisabledInCachedOrder(uint32_t index);

// Gives the "Disabled" rows in a copy of the cached order to the options that it leaves out, in list order.
void NameDisabledRows(const OptionKind& kind, std::span<uint16_t> order);

// Makes a default order the cached one, without the options that no longer exist.
void LoadDefaultOrder(const OptionKind& kind, ByteView defaults);

// Stores the cached order and which options are active, and deletes the variables of removed options.
// Goes on after an error, and returns the first one that lost a change.
EFI_STATUS SaveOptionOrder(const OptionKind& kind);

// Takes back every deletion since the last save. Reload the cache afterwards.
void RestoreRemovedOptions(const OptionKind& kind);

// The option chosen for boot now, or null. It outlasts a discard and the loading of defaults.
inline constinit const BootOptionRecord* BootNowSelection = nullptr;

// Gives the variable cache what it needs of the boot manager for the three orders (forms/variables/order_handlers.h).
// Before the cache is first loaded.
void HandOrdersToCache();
