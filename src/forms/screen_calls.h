// The one place where the forms engine calls up into the screens, which define these functions.
#pragma once

#include "forms/records/records.h"

// The screens set both: the page on screen, and the page under which other drivers' top pages hang.
inline constinit uint32_t CurrentPageIndex = 0;
inline constinit uint16_t DynamicPageParentId = 0;

// A package list was parsed again, so pages have come, gone or changed their controls.
void RebindEnginePages();
// Builds the items of the pages from `first` up to, but without, `last`. A page whose node was retired comes back here
// under the same id and at the same address, but with other controls, so it needs a new node.
void BuildEnginePages(uint32_t first, uint32_t last);
// The page's package list is being removed. When FindEnginePageNode has a node for this form id and handle, the screens
// put it on the list of removed page nodes. The page's controls are about to lose their handles and opcodes.
void RetireEnginePageNode(const PageRecord& page);
void ShowEnginePage(uint32_t pageIndex);
// A driver may have drawn over the screen during its Callback, as with a question of its own, so all of it is drawn
// again.
void RedrawAfterDriver();

// What a driver's action request asks for. The confirmations only open the dialog.
[[nodiscard]] EFI_STATUS NavigateBack();
void ConfirmSaveAndExit();
void ConfirmExitWithoutSaving();
void ConfirmResetWithoutSaving();
