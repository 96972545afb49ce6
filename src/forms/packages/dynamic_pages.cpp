#include "forms/packages/dynamic_pages.h"

#include <optional>

#include "forms/expression/form_indexes.h"
#include "forms/packages/all_forms.h"
#include "forms/packages/page_defaults.h"
#include "forms/packages/ref_targets.h"
#include "forms/packages/refresh_events.h"
#include "forms/parser/formset_parser.h"
#include "forms/records/form_tables.h"
#include "forms/records/table_store.h"
#include "forms/screen_calls.h"
#include "forms/variables/default_sets.h"
#include "forms/variables/variable_cache.h"
#include "lib/status_codes.h"

namespace {

// The package list that was removed last and may yet come back, and the form of it that was on screen.
struct Removal {
  EFI_HII_HANDLE handle = nullptr;
  std::optional<EFI_FORM_ID> shownForm;
};

constinit Removal gRemoval;

// The root page borrows a handle, and outlives it.
template <class Visit>
void ForEachPageOf(EFI_HII_HANDLE handle, Visit visit) {
  for (uint32_t id = kRootPage + 1; id < Pages().size(); ++id) {
    if (Pages()[id]->handle == handle) visit(*Pages()[id]);
  }
}

// Gives the new variables that have no stored value. Only those start at their defaults.
Vector<uint32_t> LoadNewVariables(uint32_t earlierCount) {
  Vector<uint32_t> fresh;
  for (uint32_t index = earlierCount; index < Variables().size(); ++index) {
    VarCacheEntry value = ReadVariableByIndex(index);
    const VariableRecord& record = Variables()[index];
    // Without memory a variable merely starts empty.
    if (value.empty() || (record.flags & kVariableCacheOnly)) (void)(value.Resize(record.size) && fresh.Append(index));
    MfgDefaultsCache->Replace(index, CopyOfBytes(value));
    StdDefaultsCache->Replace(index, CopyOfBytes(value));
    VariableCache->Replace(index, std::move(value));
  }
  return fresh;
}

// Values come first, as the screens read them for their rows.
void SeedValues(EFI_HII_HANDLE handle, uint32_t earlierVariableCount) {
  const Vector<uint32_t> fresh = LoadNewVariables(earlierVariableCount);
  ForEachPageOf(handle, [&](const PageRecord& page) { SeedPageDefaults(page, fresh); });
}

void LinkDynamicPages(EFI_HII_HANDLE handle) {
  ForEachPageOf(handle, [](PageRecord& page) {
    if ((page.flags & kPageDynamic) && page.parentPageId == kRootPage) SetPageParent(page, DynamicPageParentId);
    BuildEnginePages(page.pageId, page.pageId + 1);
  });
}

void ShowFormAgain(EFI_HII_HANDLE handle, EFI_FORM_ID formId) {
  std::optional<uint16_t> pageId;
  ForEachPageOf(handle, [&](const PageRecord& page) {
    if (!pageId && page.formId == formId) pageId = page.pageId;
  });
  ShowEnginePage(pageId.value_or(DynamicPageParentId));
}

void MakeRemovedPagesAbsent() {
  ForEachPageOf(kRemovedPackage, [](PageRecord& page) { page.handle = nullptr; });
  ResolveRefTargets();
}

[[nodiscard]] EFI_STATUS ReparsePackageList(PackageListEntry& entry) {
  const EFI_HII_HANDLE handle = entry.handle;
  const uint32_t earlierVariableCount = Variables().size();
  const EFI_STATUS status = ParseFormset(entry, gRemoval.handle == handle);
  // From here on drivers and screens run, and their callbacks must not finish the reparse half-way.
  const Removal removal = std::exchange(gRemoval, {});
  MakeRemovedPagesAbsent();
  ForgetFormIndexes();
  WriteDynamicPageCount();
  SeedValues(handle, earlierVariableCount);
  RebindEnginePages();
  LinkDynamicPages(handle);
  if (removal.shownForm) ShowFormAgain(handle, *removal.shownForm);
  return status;
}

}  // namespace

[[nodiscard]] EFI_STATUS AddDynamicPackageList(EFI_HII_HANDLE handle) {
  if (!FormsAreParsed()) return EFI_SUCCESS;
  LogIfFailed(RemoveDynamicPackageList(handle), u"RemoveDynamicPackageList");
  FormsPackage package = ExportFormsPackage(handle);
  if (!package || gRemoval.handle != handle) LogIfFailed(FinishDynamicReparse(), u"FinishDynamicReparse");
  if (!package) return package.LackedMemory() ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;

  PackageListEntry* entry = FindPackageList(handle);
  if (!entry) entry = AddPackageList(handle, {});
  if (!entry || !entry->SetPackage(std::move(package))) return EFI_OUT_OF_RESOURCES;
  return ReparsePackageList(*entry);
}

[[nodiscard]] EFI_STATUS RemoveDynamicPackageList(EFI_HII_HANDLE handle) {
  const PackageListEntry* entry = FindPackageList(handle);
  if (!FormsAreParsed() || !entry || !entry->package) return EFI_SUCCESS;
  LogIfFailed(FinishDynamicReparse(), u"FinishDynamicReparse");

  Removal removal{handle, std::nullopt};
  CloseRefreshEventsOf(handle);
  ForEachPageOf(handle, [&](PageRecord& page) {
    RetireEnginePageNode(page);
    if (page.pageId == CurrentPageIndex) removal.shownForm = page.formId;
    RuntimeTables().FreeControls(page);
    page.handle = kRemovedPackage;
  });
  FindPackageList(handle)->Clear();
  ForgetFormIndexes();
  WriteDynamicPageCount();
  gRemoval = removal;
  return EFI_SUCCESS;
}

[[nodiscard]] EFI_STATUS FinishDynamicReparse() {
  if (!FormsAreParsed()) return EFI_UNSUPPORTED;
  const Removal removal = std::exchange(gRemoval, {});
  if (!removal.handle) return EFI_SUCCESS;
  MakeRemovedPagesAbsent();
  if (removal.shownForm) ShowEnginePage(DynamicPageParentId);
  return EFI_SUCCESS;
}

void ForgetDynamicReparse() { gRemoval = {}; }
