// Submits or discards one form together with the forms that it links to.
#pragma once

#include "platform/efi/base.h"

// Writes the cached values of the questions to storage. Goes on after a failed write, and returns the first failure.
[[nodiscard]] EFI_STATUS SubmitPage(uint32_t pageIndex);

// Reloads the cached values of the questions from storage.
[[nodiscard]] EFI_STATUS DiscardPage(uint32_t pageIndex);

// Both walks pass over a page that is noted as visited, until the notes are cleared.
bool IsPageVisited(uint32_t pageIndex);
[[nodiscard]] bool NoteVisitedPage(uint32_t pageIndex);
void ClearVisitedPages();
