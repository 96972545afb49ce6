// Writing the defaults that controls carry into sets of values.
#pragma once

#include "forms/records/records.h"
#include "forms/variables/cache_array.h"

enum class DefaultKind { Standard, Manufacturing };

// Fills `image` with the stored values, and then with the defaults of all controls whose variables are kept by drivers.
[[nodiscard]] EFI_STATUS ApplyControlDefaults(VarCacheArray& image, DefaultKind kind);

// What a reset button does: the controls of its page get their defaults with this id, as changes by the user.
// EFI_UNSUPPORTED when the page is absent.
[[nodiscard]] EFI_STATUS LoadPageDefaults(const ControlRecord& button, uint16_t defaultId);

// Enters a new page's defaults into both default sets. Those of `freshVariables`, which is sorted, also get the
// standard default as their value.
void SeedPageDefaults(const PageRecord& page, std::span<const uint32_t> freshVariables);
