#include "tools/setup_data/precompile.h"

#include <stdexcept>
#include <string>

#include "forms/packages/all_forms.h"
#include "forms/packages/precompiled_pages.h"
#include "forms/parser/formset_parser.h"
#include "forms/records/form_tables.h"
#include "lib/format.h"
#include "platform/scope_exit.h"

namespace setup_data {
namespace {

void Check(EFI_STATUS status) {
  if (EFI_ERROR(status)) throw std::runtime_error(std::string("the forms do not parse: ") + StatusCodeToName(status));
}

Control StoredForm(const ControlRecord& record, const FormsPackage& package) {
  const uint8_t* values = record.Values();
  return {.head = record,
          .values = {values, values + record.FurtherDefaultOffset(record.furtherDefaultCount)},
          .opcodeOffset = record.opcode ? package.OffsetOf(record.opcode) : 0,
          .conditionOffset = record.condition ? package.OffsetOf(record.condition) : 0};
}

void TakePages(Content& content, const FormsPackage& package) {
  for (const PageRecord* record : Pages().subspan(content.pages.size())) {
    Page& page = content.pages.emplace_back(Page{*record, {}});
    for (const ControlRecord* control : PageControls(*record)) page.controls.push_back(StoredForm(*control, package));
  }
}

// A fixed variable keeps its flags however the forms declare it.
void TakeVariables(Content& content) {
  content.variables.resize(Variables().size());
  for (size_t i = 0; i < content.variables.size(); ++i) {
    VariableRecord& stored = content.variables[i];
    const uint32_t flags = stored.flags | Variables()[i].flags;
    stored = Variables()[i];
    stored.flags = flags;
    stored.handle = nullptr;
  }
}

void TakeFormsets(Content& content, const PackageListEntry& entry) {
  for (const FormsetGuidRecord& record : Formsets().subspan(content.formsets.size())) {
    if (record != entry.formset) throw std::runtime_error("the formset's class and subclass must precede its forms");
    content.formsets.push_back({record, 0});
  }
  for (Formset& formset : content.formsets) {
    if (formset.record == entry.formset) formset.packageLength = entry.package.Length();
  }
}

}  // namespace

void Precompile(Content& content, FormsPackage package, EFI_HII_HANDLE strings) {
  FreeFormsData();
  Install(content);
  const ScopeExit free(FreeFormsData);
  Check(StartRuntimeTables());
  Check(LinkPrecompiledPages());

  PackageListEntry* entry = AddPackageList(strings, std::move(package));
  Check(entry ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES);
  entry->hasPrecompiledPages = true;
  Check(ParseFormset(*entry));
  TakePages(content, entry->package);
  TakeVariables(content);
  TakeFormsets(content, *entry);
}

}  // namespace setup_data
