// BootOrder, DriverOrder and LegacyDevOrder belong to the boot manager. The cache holds their bytes in the form that
// the setup pages show; the boot manager hands it these functions at start-up (HandOrdersToCache), so that nothing here
// calls up into it. Until then none of the three is converted, changed, defaulted or stored.
#pragma once

#include <optional>

#include "forms/variables/cache_array.h"

struct OrderHandlers {
  // Turns the variable at `index`, just come from storage, into its cached form. Any other variable stays as it is.
  void (*markDisabledInCachedOrder)(uint32_t index);
  // Each gives a changed copy of the whole cached order, with `value` chosen for the row at byte `offset`; empty when
  // there is no such row.
  VarCacheEntry (*changeBootOrderEntry)(uint16_t value, uint32_t offset);
  VarCacheEntry (*changeDriverOrderEntry)(uint16_t value, uint32_t offset);
  VarCacheEntry (*changeLegacyDeviceEntry)(uint16_t value, uint32_t offset);

  // The default legacy groups in the sequence of the stored ones; empty when they are not for these devices.
  VarCacheEntry (*matchDefaultLegacyOrder)(ByteView defaults);
  // Makes the default of the order at `index` the cached one.
  void (*loadDefaultOrder)(uint32_t index, ByteView defaults);
  // Stores the cached order at `index`. The result is an error only when a change is lost.
  EFI_STATUS (*saveOrder)(uint32_t index);
  // Takes back every deletion of a boot or driver option since the last save. Reload the cache afterwards.
  void (*restoreRemovedOptions)();

  // The option chosen for boot now, by number, so that it outlives an action that moves the options; and back.
  std::optional<uint16_t> (*takeBootNowSelection)();
  void (*restoreBootNowSelection)(std::optional<uint16_t> number);
};

inline constinit OrderHandlers CachedOrders{
    [](uint32_t) {},
    [](uint16_t, uint32_t) { return VarCacheEntry{}; },
    [](uint16_t, uint32_t) { return VarCacheEntry{}; },
    [](uint16_t, uint32_t) { return VarCacheEntry{}; },
    [](ByteView) { return VarCacheEntry{}; },
    [](uint32_t, ByteView) {},
    [](uint32_t) { return EFI_SUCCESS; },
    [] {},
    [] { return std::optional<uint16_t>{}; },
    [](std::optional<uint16_t>) {},
};
