#include "forms/packages/all_forms.h"

#include "forms/expression/form_indexes.h"
#include "forms/packages/dynamic_pages.h"
#include "forms/packages/package_notify.h"
#include "forms/packages/precompiled_pages.h"
#include "forms/packages/ref_targets.h"
#include "forms/packages/refresh_events.h"
#include "forms/packages/root_page.h"
#include "forms/parser/formset_parser.h"
#include "forms/questions/option_room.h"
#include "forms/records/table_store.h"
#include "forms/strings/hii_protocols.h"

namespace {

constinit bool gFormsParsed = false;

[[nodiscard]] EFI_STATUS GetHiiHandleList(Vector<EFI_HII_HANDLE>& handles) {
  if (SendFormHandleList.empty()) return ListHiiHandles(handles);
  return handles.Assign(SendFormHandleList) ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

[[nodiscard]] EFI_STATUS ExportPackageLists() {
  Vector<EFI_HII_HANDLE> handles;
  if (const EFI_STATUS status = GetHiiHandleList(handles); EFI_ERROR(status)) return status;
  for (const EFI_HII_HANDLE handle : handles) {
    if (FindPackageList(handle)) continue;
    FormsPackage package = ExportFormsPackage(handle);
    if (package.LackedMemory() || (package && !AddPackageList(handle, std::move(package)))) return EFI_OUT_OF_RESOURCES;
  }
  return EFI_SUCCESS;
}

// A formset that cannot be used is left out, and the others still work.
[[nodiscard]] EFI_STATUS ParseRemainingFormsets() {
  for (PackageListEntry& entry : PackageLists()) {
    if (!entry.parsed && ParseFormset(entry) == EFI_OUT_OF_RESOURCES) return EFI_OUT_OF_RESOURCES;
  }
  return EFI_SUCCESS;
}

}  // namespace

[[nodiscard]] EFI_STATUS ParseAllForms() {
  if (PrecompiledTables().Pages().empty()) return EFI_NOT_READY;
  FreeFormsData();
  for (const auto step : {LocateHiiProtocols, RegisterPackageNotifications, ExportPackageLists, StartRuntimeTables,
                          LinkPrecompiledPages, ParseRemainingFormsets}) {
    if (const EFI_STATUS status = step(); EFI_ERROR(status)) return status;
  }
  gFormsParsed = true;
  ResolveRefTargets();
  ForgetFormIndexes();
  WriteDynamicPageCount();
  return EFI_SUCCESS;
}

bool FormsAreParsed() { return gFormsParsed; }

void FreeFormsData() {
  gFormsParsed = false;
  UnregisterPackageNotifications();
  CloseRefreshEvents();
  ForgetDynamicReparse();
  SelectTables(CurrentTables::PrecompiledWithoutPages);
  RuntimeTables() = {};
  FreeRootPage();
  PackageLists().Clear();
  FreeOpcodeCopies();
  ForgetFormIndexes();
}

[[nodiscard]] EFI_STATUS GetHandleFormsetStrings(EFI_HII_HANDLE handle, EFI_STRING_ID& title, EFI_STRING_ID& help) {
  const PackageListEntry* entry = FindPackageList(handle);
  if (!entry || !entry->package) return EFI_INVALID_PARAMETER;
  const auto formset = ReadOpcode<EFI_IFR_FORM_SET>(entry->package.FirstOpcode());
  title = formset.FormSetTitle;
  help = formset.Help;
  return EFI_SUCCESS;
}
