// The two built-in default sets, and the set that the user saved.
#pragma once

#include "forms/variables/cache_array.h"
#include "platform/global.h"

// Each starts from the stored values, takes the controls' defaults, and then those of the board's default store.
// Only the standard set has default orders.
inline constinit Global<VarCacheArray> MfgDefaultsCache;
inline constinit Global<VarCacheArray> StdDefaultsCache;

// The language code, with its terminator, that a discard returns to: the one of setup entry or of the last save.
inline constinit Global<VarCacheEntry> StoredLanguage;

// Builds both sets anew. The forms must have been parsed.
[[nodiscard]] EFI_STATUS LoadDefaultSets();
// LoadDefaultSets without the default orders, the language and the hook.
[[nodiscard]] EFI_STATUS InitDefaultBuffers();

// Stores the working values as the user's defaults.
[[nodiscard]] EFI_STATUS SaveUserDefaults();
// Makes the user's defaults the working values. Nothing is stored.
void RestoreUserDefaults();

// Creates the engine's settings variable from its defaults. The caller runs the engine's clean-up afterwards.
[[nodiscard]] EFI_STATUS FirstBootVariableInit();
