// The current pages, controls, variables and formsets: the precompiled ones from start-up on, and those of every
// package list between ParseAllForms and FreeFormsData.
//
// Pages and controls keep their addresses until FreeFormsData. Variable records, and the spans given here, move when
// forms are parsed, which never happens inside a driver's callback.
#pragma once

#include <span>

#include "forms/records/records.h"

// By page id. Empty after FreeFormsData. Precompiled pages have no handle, and no controls, until forms are parsed.
std::span<PageRecord* const> Pages();
std::span<ControlRecord* const> PageControls(const PageRecord& page);
// Null when there is no such page.
PageRecord* FindPage(uint32_t pageIndex);

// EFI_NOT_READY without a page list; EFI_INVALID_PARAMETER for an index beyond it.
[[nodiscard]] EFI_STATUS GetPageRecord(uint32_t pageIndex, PageRecord*& page);
[[nodiscard]] EFI_STATUS GetPageControlCount(uint32_t pageIndex, uint32_t& count);
// Also EFI_NOT_FOUND for a page without a package list.
[[nodiscard]] EFI_STATUS GetPageControl(uint32_t pageIndex, uint32_t controlIndex, ControlRecord*& control);

// Hangs the page under another, unless that would make it its own ancestor.
bool SetPageParent(PageRecord& page, uint16_t parentPageId);

// By variable index.
std::span<VariableRecord> Variables();
// Null when there is no such variable.
VariableRecord* FindVariable(uint32_t variableIndex);
// The same records as other drivers see them; the offsets count from the start of the list.
const OffsetList* VariableList();
// The variable that the control's package list declared under the id; EFI_NOT_FOUND when there is none.
[[nodiscard]] EFI_STATUS FindVariableByVarstoreId(EFI_VARSTORE_ID varstoreId, const ControlRecord& control,
                                                  uint32_t& variableIndex);

// By formset index.
std::span<const FormsetGuidRecord> Formsets();
const FormsetGuidRecord& FormsetOf(const PageRecord& page);
