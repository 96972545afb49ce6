#include "forms/packages/package_lists.h"

#include "forms/packages/all_forms.h"
#include "forms/records/table_store.h"
#include "forms/strings/hii_protocols.h"
#include "forms/variables/variable_cache.h"
#include "lib/status_codes.h"
#include "lib/variables.h"
#include "platform/global.h"

namespace {

#pragma pack(push, 1)
struct ClassOpcode {
  enum Kind : uint8_t { Class = 3, Subclass = 4 };

  EFI_IFR_GUID guid;
  uint8_t kind;
  uint16_t value;
};
#pragma pack(pop)

constinit Global<Vector<PackageListEntry>> gEntries;

FormsetGuidRecord GetFormsetClass(const IfrOpcode* formset) {
  FormsetGuidRecord record{ReadField<EFI_GUID>(formset, offsetof(EFI_IFR_FORM_SET, Guid)), 0, 0};
  for (const IfrOpcode* opcode : OpcodesInScope(formset)) {
    if (opcode->OpCode == EFI_IFR_GUID_OP && ReadClassOpcode(opcode, record)) break;
  }
  return record;
}

bool HasPrecompiledPages(const EFI_GUID& formset) {
  const TableStore& tables = PrecompiledTables();
  return std::any_of(tables.Pages().begin(), tables.Pages().end(),
                     [&](const PageRecord* page) { return tables.Formsets()[page->formsetIndex].guid == formset; });
}

}  // namespace

bool PackageListEntry::SetPackage(FormsPackage forms) {
  Clear();
  package = std::move(forms);
  formset = GetFormsetClass(package.FirstOpcode());
  hasPrecompiledPages = HasPrecompiledPages(formset.guid);
  for (const IfrOpcode* opcode : OpcodesInScope(package.FirstOpcode())) {
    const bool isForm = opcode->OpCode == EFI_IFR_FORM_OP || opcode->OpCode == EFI_IFR_FORM_MAP_OP;
    if (isForm && !formIds.Append(ReadOpcode<EFI_IFR_FORM>(opcode).FormId)) return false;
  }
  std::sort(formIds.begin(), formIds.end());
  return true;
}

void PackageListEntry::Clear() {
  package = {};
  formset = {};
  formIds.Clear();
  hasPrecompiledPages = parsed = listed = false;
}

Vector<PackageListEntry>& PackageLists() { return *gEntries; }

PackageListEntry* FindPackageList(EFI_HII_HANDLE handle) {
  for (PackageListEntry& entry : *gEntries) {
    if (entry.handle == handle) return &entry;
  }
  return nullptr;
}

PackageListEntry* AddPackageList(EFI_HII_HANDLE handle, FormsPackage package) {
  PackageListEntry entry;
  entry.handle = handle;
  return entry.SetPackage(std::move(package)) && gEntries->Append(std::move(entry)) ? &gEntries->back() : nullptr;
}

PackageListEntry* FindPackageListForForm(const FormsetGuidRecord& formset, EFI_FORM_ID formId) {
  for (PackageListEntry& entry : *gEntries) {
    if (entry.formset == formset && std::binary_search(entry.formIds.begin(), entry.formIds.end(), formId)) {
      return &entry;
    }
  }
  return nullptr;
}

[[nodiscard]] EFI_STATUS ListHiiHandles(Vector<EFI_HII_HANDLE>& handles) {
  UINTN size = 0;
  EFI_HII_HANDLE probe = nullptr;
  EFI_STATUS status = gHiiDatabase->ListPackageLists(gHiiDatabase, EFI_HII_PACKAGE_TYPE_ALL, nullptr, &size, &probe);
  if (status != EFI_BUFFER_TOO_SMALL) return status == EFI_NOT_FOUND ? EFI_SUCCESS : status;
  if (!handles.Resize(size / sizeof(EFI_HII_HANDLE))) return EFI_OUT_OF_RESOURCES;
  status = gHiiDatabase->ListPackageLists(gHiiDatabase, EFI_HII_PACKAGE_TYPE_ALL, nullptr, &size, handles.data());
  handles.Truncate(EFI_ERROR(status) ? 0 : size / sizeof(EFI_HII_HANDLE));
  return status;
}

bool ReadClassOpcode(const IfrOpcode* opcode, FormsetGuidRecord& formset) {
  const auto extension = ReadOpcode<ClassOpcode>(opcode);
  if (extension.kind == ClassOpcode::Class) formset.formsetClass = extension.value;
  if (extension.kind == ClassOpcode::Subclass) formset.subclass = extension.value;
  return extension.kind == ClassOpcode::Subclass;
}

void WriteDynamicPageCount() {
  const uint64_t count =
      std::count_if(gEntries->begin(), gEntries->end(), [](const PackageListEntry& entry) { return entry.listed; });
  LogIfFailed(
      WriteVariable(u"DynamicPageCount", kDynamicPageCountGuid, EFI_VARIABLE_BOOTSERVICE_ACCESS, BytesOf(count)),
      u"Writing \"DynamicPageCount\"");
  RefreshCachedVariable(VARIDX_DYNAMIC_PAGES);
}
