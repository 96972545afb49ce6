#include "forms/packages/precompiled_pages.h"

#include "forms/ifr/opcode_fields.h"
#include "forms/packages/refresh_events.h"
#include "forms/packages/root_page.h"
#include "forms/parser/form_parser.h"
#include "forms/parser/formset_parser.h"
#include "forms/parser/question_scope.h"
#include "forms/records/form_tables.h"

namespace {

std::span<PageRecord* const> StoredPages() { return PrecompiledTables().Pages(); }

// A package can change and keep its length. Its opcodes must still be where the control expects them.
bool FitsPackage(const StoredControl& control, const FormsPackage& package) {
  if (control.conditionOffset != 0 && !package.OpcodeAt(control.conditionOffset)) return false;
  if (control.opcodeOffset == 0) return true;
  const IfrOpcode* opcode = package.OpcodeAt(control.opcodeOffset);
  if (!opcode) return false;
  if (IsQuestion(opcode) && GetQuestionHeader(opcode).QuestionId != control.head.questionId) return false;

  const ControlType type = control.head.type == ControlType::Switch ? ControlType::Checkbox : control.head.type;
  const bool engineMade =
      type == ControlType::EngineEntry || type == ControlType::EngineItem || type == ControlType::EngineReference;
  return engineMade || type == ControlTypeOf(opcode);
}

bool FitsPackage(const PageRecord& page, const FormsPackage& package) {
  if (package.IsMalformed() || package.Length() != GetStoredPackageLength(page.formsetIndex)) return false;
  for (uint32_t i = 0; i < page.controlCount; ++i) {
    if (!FitsPackage(GetStoredControl(page.pageId, i), package)) return false;
  }
  return true;
}

// Which precompiled pages stay, and the ids that they have once the others are gone.
class PageNumbers {
 public:
  [[nodiscard]] bool Build() {
    if (!staleFormsets_.Resize(Formsets().size()) || !newIds_.Resize(StoredPages().size())) return false;
    for (const PageRecord* page : StoredPages().subspan(1)) {
      const PackageListEntry* provider = FindProvider(*page);
      if (provider && !FitsPackage(*page, provider->package)) staleFormsets_[page->formsetIndex] = true;
    }
    uint16_t next = kRootPage + 1;
    for (const PageRecord* page : StoredPages().subspan(1)) newIds_[page->pageId] = Stays(*page) ? next++ : kNoPage;
    return true;
  }

  bool Stays(const PageRecord& page) const { return !staleFormsets_[page.formsetIndex]; }

  uint16_t NewId(uint16_t oldId, uint16_t whenDropped) const {
    return newIds_[oldId] == kNoPage ? whenDropped : newIds_[oldId];
  }

  void Retarget(ControlRecord& control, uint16_t ownPageId) const {
    if (control.targetPageId != kNoPage) control.targetPageId = NewId(control.targetPageId, ownPageId);
  }

 private:
  Vector<bool> staleFormsets_;
  Vector<uint16_t> newIds_;
};

ControlRecord* LinkControl(const StoredControl& stored, const PackageListEntry& provider) {
  ControlRecord* control = CopyStoredControl(stored, provider.handle);
  if (!control) return nullptr;
  control->opcode = provider.package.OpcodeAt(stored.opcodeOffset);
  control->condition = provider.package.OpcodeAt(stored.conditionOffset);
  if (IsOpcode(control->opcode, EFI_IFR_CHECKBOX_OP)) control->type = GetCheckboxControlType(*control);
  VariableRecord& variable = Variables()[control->variableIndex];
  if (!variable.handle) variable.handle = provider.handle;
  return control;
}

[[nodiscard]] EFI_STATUS LinkPage(const PageRecord& stored, const PageNumbers& numbers) {
  PageRecord* page = RuntimeTables().AddPageRecord(stored);
  if (!page) return EFI_OUT_OF_RESOURCES;
  page->parentPageId = numbers.NewId(stored.parentPageId, kRootPage);
  page->controlCount = 0;
  PackageListEntry* provider = FindProvider(stored);
  if (!provider) return AddTabLink(*page);

  ControlList controls;
  if (!controls.Reserve(stored.controlCount)) return EFI_OUT_OF_RESOURCES;
  for (uint32_t i = 0; i < stored.controlCount; ++i) {
    ControlRecord* control = LinkControl(GetStoredControl(stored.pageId, i), *provider);
    if (!control || !controls.Append(control)) return EFI_OUT_OF_RESOURCES;
    numbers.Retarget(*control, page->pageId);
  }
  provider->parsed = true;
  page->handle = provider->handle;
  RuntimeTables().SetControls(*page, std::move(controls));
  const EFI_STATUS status = CreateRefreshEvents(*page);
  return EFI_ERROR(status) ? status : AddTabLink(*page);
}

// The parser adds to the run-time tables themselves, so the precompiled records are merged into them before it starts.
[[nodiscard]] bool MergeVariableTable() {
  for (const VariableRecord& variable : PrecompiledTables().Variables().Records()) {
    if (!RuntimeTables().Variables().Append(variable)) return false;
  }
  return true;
}

[[nodiscard]] bool MergeFormsetGuidTable() {
  for (const FormsetGuidRecord& formset : PrecompiledTables().Formsets()) {
    if (!RuntimeTables().AddFormsetGuidRecord(formset)) return false;
  }
  return true;
}

}  // namespace

[[nodiscard]] EFI_STATUS StartRuntimeTables() {
  if (!MergeVariableTable() || !MergeFormsetGuidTable()) return EFI_OUT_OF_RESOURCES;
  SelectTables(CurrentTables::Runtime);
  return BuildRootPage();
}

[[nodiscard]] EFI_STATUS LinkPrecompiledPages() {
  PageNumbers numbers;
  if (!numbers.Build()) return EFI_OUT_OF_RESOURCES;
  for (ControlRecord* control : PageControls(*FindPage(kRootPage))) numbers.Retarget(*control, kRootPage);

  for (const PageRecord* page : StoredPages().subspan(1)) {
    if (!numbers.Stays(*page)) continue;
    if (const EFI_STATUS status = LinkPage(*page, numbers); EFI_ERROR(status)) return status;
  }
  for (const PageRecord* page : StoredPages().subspan(1)) {
    PackageListEntry* provider = numbers.Stays(*page) ? nullptr : FindProvider(*page);
    if (provider && !provider->parsed && ParseFormset(*provider) == EFI_OUT_OF_RESOURCES) return EFI_OUT_OF_RESOURCES;
  }
  return EFI_SUCCESS;
}

PackageListEntry* FindProvider(const PageRecord& precompiledPage) {
  return FindPackageListForForm(PrecompiledTables().Formsets()[precompiledPage.formsetIndex], precompiledPage.formId);
}

ControlRecord* CopyStoredControl(const StoredControl& stored, EFI_HII_HANDLE handle) {
  ControlRecord* control = RuntimeTables().AddControlRecord(stored.head);
  if (!control) return nullptr;
  control->handle = handle;
  control->pageId = kRootPage;
  std::copy(stored.values.begin(), stored.values.end(), control->Values());
  return control;
}
