// Setup variables as they are stored: in UEFI variables, or with the driver that declares them.
#pragma once

#include "forms/variables/cache_array.h"
#include "forms/variables/variable_index.h"

struct VariableRecord;

// Empty when the variable is absent or cannot be read. A cache-only variable comes from the cache.
VarCacheEntry ReadVariableByIndex(uint32_t index);

// Stores `data` at once, unless the variable is never written, and then refreshes its cache entry.
[[nodiscard]] EFI_STATUS WriteVariableByIndex(uint32_t index, ByteView data);

// Copies of all stored values. From setup entry on they come from a snapshot, which lasts until it is freed.
[[nodiscard]] EFI_STATUS ReadAllVariables(VarCacheArray& out);
void FreeVariableSnapshot();

// The variable that tells the board of a pending reset, or null. `index` is optional.
const VariableRecord* FindVariableByStoreId(uint32_t* index);
