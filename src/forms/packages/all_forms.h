// Building the run-time form tables from the setup data and the HII database, and freeing them.
#pragma once

#include <span>

#include "forms/records/records.h"

inline constexpr EFI_GUID kDynamicPageCountGuid = "B63BF800-F267-4F55-9217-E97FB3B69846"_guid;

// While another driver shows its forms: its package lists, which are then the only ones parsed, and the formset it
// asked for, if any.
inline constinit std::span<const EFI_HII_HANDLE> SendFormHandleList;
inline constinit const EFI_GUID* SendFormFormSetGuid = nullptr;

// Frees earlier tables first. From here on, changes of package lists are queued (package_notify.h).
[[nodiscard]] EFI_STATUS ParseAllForms();
bool FormsAreParsed();

// Also closes the refresh events. The variables and formsets are the precompiled ones again; there are no pages.
void FreeFormsData();

// The title and help of the package list's formset; EFI_INVALID_PARAMETER for a handle that has none in the tables.
[[nodiscard]] EFI_STATUS GetHandleFormsetStrings(EFI_HII_HANDLE handle, EFI_STRING_ID& title, EFI_STRING_ID& help);
