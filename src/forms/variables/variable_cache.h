// The working values of all setup variables. Questions read and write only these; apart from the language, nothing
// reaches storage before a save.
#pragma once

#include <optional>
#include <string_view>

#include "forms/variables/cache_array.h"
#include "forms/variables/variable_index.h"
#include "forms/variables/variable_storage.h"
#include "platform/global.h"

// In the three order variables, what is switched off stands as its list's disabled number.
inline constinit Global<VarCacheArray> VariableCache;

// The user changed a setting.
inline constinit bool SetupModified = false;

// Rebuilds the cache from storage. Variables that storage lacks come from `fallback`, when there is one.
[[nodiscard]] EFI_STATUS LoadVariableCache(const VarCacheArray* fallback = nullptr);
// Frees the cache and the snapshot.
void FreeVariableCache();

// Loads the cache first when there is none.
void RefreshCachedVariable(uint32_t index);

// `out` is zero wherever the variable has no bytes, also on failure. The language reads as its list position.
[[nodiscard]] EFI_STATUS GetVariableValue(uint32_t index, uint32_t offset, UINTN width, void* out,
                                          bool fromStdDefaults = false);
// The language code that the cache holds at VARIDX_LANGUAGE, without its terminator; and its position in the setup
// language list, when it is there.
std::string_view CachedLanguageCode();
std::optional<uint16_t> CachedLanguagePosition();

// A change by the user. The language takes a list position and is stored at once; an order variable takes the new
// value of one position and is rearranged around it. Settings run the value-changed hook and set SetupModified.
[[nodiscard]] EFI_STATUS SetVariableValue(uint32_t index, uint32_t offset, UINTN width, const void* value);
// The same conversions, but only the cache changes.
[[nodiscard]] EFI_STATUS SetVariableValueQuiet(uint32_t index, uint32_t offset, UINTN width, const void* value);

// The first `wanted` bytes of the cached value, or all of it for 0. Empty when there is none.
VarCacheEntry GetCachedVariableCopy(uint32_t index, UINTN wanted = 0);
// From storage when the cache has no value.
VarCacheEntry GetVariableCopy(uint32_t index, UINTN wanted = 0);
