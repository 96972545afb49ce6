// The IFR parser: from a forms package to pages, controls and variables in the run-time tables.
#pragma once

#include "forms/packages/package_lists.h"

// Sets the entry's parsed flag. With `reuseRemoved`, a form that has the id of a removed page takes that page's place.
//
// EFI_UNSUPPORTED: not a forms package. EFI_INVALID_PARAMETER: a malformed package, which gives no pages, or a form map
// without a method, which ends the parse. EFI_ABORTED: a formset that is not meant for setup; that of driver health
// gets its pages all the same.
[[nodiscard]] EFI_STATUS ParseFormset(PackageListEntry& entry, bool reuseRemoved = false);
