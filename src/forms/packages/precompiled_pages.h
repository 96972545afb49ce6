// Takes the setup data's records over into the run-time tables.
#pragma once

#include "forms/packages/package_lists.h"
#include "forms/records/stored_controls.h"

// Makes the empty run-time tables current, with the precompiled variables and formsets and the root page.
[[nodiscard]] EFI_STATUS StartRuntimeTables();

// Binds the other precompiled pages to the package lists that provide them. A formset whose package is no longer the
// one that was precompiled loses its pages, and is parsed once the remaining ones are in.
[[nodiscard]] EFI_STATUS LinkPrecompiledPages();

// The package list that has a precompiled page's form, or null.
PackageListEntry* FindProvider(const PageRecord& precompiledPage);

// A new run-time record without opcodes, or null.
ControlRecord* CopyStoredControl(const StoredControl& stored, EFI_HII_HANDLE handle);
