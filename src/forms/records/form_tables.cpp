#include "forms/records/form_tables.h"

#include "forms/records/table_store.h"
#include "platform/global.h"

namespace {

constinit Global<TableStore> gPrecompiled;
constinit Global<TableStore> gRuntime;
constinit CurrentTables gCurrent = CurrentTables::Precompiled;

TableStore& Current() { return gCurrent == CurrentTables::Runtime ? *gRuntime : *gPrecompiled; }

}  // namespace

TableStore& PrecompiledTables() { return *gPrecompiled; }

TableStore& RuntimeTables() { return *gRuntime; }

void SelectTables(CurrentTables tables) { gCurrent = tables; }

std::span<PageRecord* const> Pages() {
  if (gCurrent == CurrentTables::PrecompiledWithoutPages) return {};
  return Current().Pages();
}

std::span<ControlRecord* const> PageControls(const PageRecord& page) {
  if (!FindPage(page.pageId)) return {};
  return Current().Controls(page.pageId);
}

PageRecord* FindPage(uint32_t pageIndex) {
  const auto pages = Pages();
  return pageIndex < pages.size() ? pages[pageIndex] : nullptr;
}

[[nodiscard]] EFI_STATUS GetPageRecord(uint32_t pageIndex, PageRecord*& page) {
  if (Pages().empty()) return EFI_NOT_READY;
  if (pageIndex >= Pages().size()) return EFI_INVALID_PARAMETER;
  page = Pages()[pageIndex];
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS GetPageControlCount(uint32_t pageIndex, uint32_t& count) {
  PageRecord* page = nullptr;
  const EFI_STATUS status = GetPageRecord(pageIndex, page);
  if (page) count = page->controlCount;
  return status;
}

[[nodiscard]] EFI_STATUS GetPageControl(uint32_t pageIndex, uint32_t controlIndex, ControlRecord*& control) {
  PageRecord* page = nullptr;
  if (const EFI_STATUS status = GetPageRecord(pageIndex, page); EFI_ERROR(status)) return status;
  if (!page->IsPresent()) return EFI_NOT_FOUND;
  const auto controls = PageControls(*page);
  if (controlIndex >= controls.size()) return EFI_INVALID_PARAMETER;
  control = controls[controlIndex];
  return EFI_SUCCESS;
}

bool SetPageParent(PageRecord& page, uint16_t parentPageId) {
  size_t stepsLeft = Pages().size();
  for (uint16_t id = parentPageId; id != kRootPage; id = FindPage(id)->parentPageId) {
    if (id == page.pageId || !FindPage(id) || stepsLeft-- == 0) return false;
  }
  page.parentPageId = parentPageId;
  return true;
}

std::span<VariableRecord> Variables() { return Current().Variables().Records(); }

VariableRecord* FindVariable(uint32_t variableIndex) {
  const auto variables = Variables();
  return variableIndex < variables.size() ? &variables[variableIndex] : nullptr;
}

const OffsetList* VariableList() { return Current().Variables().List(); }

[[nodiscard]] EFI_STATUS FindVariableByVarstoreId(EFI_VARSTORE_ID varstoreId, const ControlRecord& control,
                                                  uint32_t& variableIndex) {
  const auto variables = Variables();
  const auto found = std::find_if(variables.begin(), variables.end(), [&](const VariableRecord& variable) {
    return variable.handle == control.handle && variable.varstoreId == varstoreId &&
           !(variable.flags & kVariablePrivate);
  });
  if (found == variables.end()) return EFI_NOT_FOUND;
  variableIndex = found - variables.begin();
  return EFI_SUCCESS;
}

std::span<const FormsetGuidRecord> Formsets() { return Current().Formsets(); }

const FormsetGuidRecord& FormsetOf(const PageRecord& page) {
  static constexpr FormsetGuidRecord kNone{};
  const auto formsets = Formsets();
  return page.formsetIndex < formsets.size() ? formsets[page.formsetIndex] : kNone;
}
