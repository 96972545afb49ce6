// Page 0. No driver provides it: it holds links to the board's tabs and to each formset that was parsed.
#pragma once

#include "forms/records/records.h"

// Adds it to empty run-time tables, with the controls that the setup data gives it.
[[nodiscard]] EFI_STATUS BuildRootPage();

// Does nothing for a page that is not one of the board's tabs.
[[nodiscard]] EFI_STATUS AddTabLink(const PageRecord& page);
// A package list that is parsed again keeps its link.
[[nodiscard]] EFI_STATUS AddFormsetLink(const PageRecord& firstPage);

void FreeRootPage();
