#include "forms/parser/formset_parser.h"

#include "forms/ifr/opcode_fields.h"
#include "forms/ifr/opcode_table.h"
#include "forms/packages/all_forms.h"
#include "forms/packages/refresh_events.h"
#include "forms/packages/root_page.h"
#include "forms/parser/form_links.h"
#include "forms/parser/form_parser.h"
#include "forms/records/form_tables.h"
#include "forms/screen_calls.h"
#include "forms/unrecoverable_error.h"

namespace {

constexpr size_t kMaxControls = 65533;

struct FormsetWalk {
  FormsetContext context;
  const IfrOpcode* formset = nullptr;
  FormsetGuidRecord record{};
  Vector<PageRecord*> pages{};
};

EFI_GUID ClassGuidOf(const IfrOpcode* formset) { return ReadField<EFI_GUID>(formset, sizeof(EFI_IFR_FORM_SET)); }

bool IsForm(const IfrOpcode* opcode) {
  return opcode->OpCode == EFI_IFR_FORM_OP || opcode->OpCode == EFI_IFR_FORM_MAP_OP;
}

PageRecord* ReuseRemovedPage(const ParsedForm& form) {
  for (PageRecord* page : Pages()) {
    if (page->handle != kRemovedPackage || page->formId != form.page.formId) continue;
    const uint16_t pageId = page->pageId;
    *page = form.page;
    page->pageId = pageId;
    return page;
  }
  return nullptr;
}

[[nodiscard]] EFI_STATUS StorePage(FormsetWalk& walk, ParsedForm& form) {
  if (!walk.pages.Reserve(walk.pages.size() + 1)) return EFI_OUT_OF_RESOURCES;
  PageRecord* page = walk.context.reuseRemoved ? ReuseRemovedPage(form) : nullptr;
  if (!page) page = RuntimeTables().AddPageRecord(form.page);
  if (!page || !walk.pages.Append(page)) return EFI_OUT_OF_RESOURCES;
  RuntimeTables().SetControls(*page, std::move(form.controls));
  if (page->controlCount > kMaxControls)
    IgnoreStatus(ShowUnrecoverableError(u"Reached ZUL Maximum supported Controls"),
                 "a message that cannot be shown leaves nothing to decide");
  return CreateRefreshEvents(*page);
}

[[nodiscard]] EFI_STATUS AddForm(FormsetWalk& walk, const IfrOpcode* opcode, EFI_STRING_ID title, uint32_t flags) {
  if (!walk.formset) return EFI_SUCCESS;
  const auto formsetIndex = RuntimeTables().AddFormsetGuid(walk.record);
  if (!formsetIndex) return EFI_OUT_OF_RESOURCES;
  ParsedForm form;
  form.page.handle = walk.context.handle;
  form.page.formsetIndex = *formsetIndex;
  form.page.formId = ReadOpcode<EFI_IFR_FORM>(opcode).FormId;
  form.page.title = title;
  form.page.flags = flags;
  const EFI_STATUS status = ParseFormOpcodes(walk.context, opcode, form);
  return EFI_ERROR(status) ? status : StorePage(walk, form);
}

[[nodiscard]] EFI_STATUS OnForm(FormsetWalk& walk, const IfrOpcode* opcode) {
  return AddForm(walk, opcode, GetTitleStringId(opcode), 0);
}

// Takes the standard method, or else the first.
[[nodiscard]] EFI_STATUS OnFormMap(FormsetWalk& walk, const IfrOpcode* opcode) {
  using Method = EFI_IFR_FORM_MAP_METHOD;
  constexpr size_t kFirstMethod = sizeof(EFI_IFR_FORM_MAP);
  if (opcode->Length < kFirstMethod + sizeof(Method)) return EFI_INVALID_PARAMETER;
  for (size_t method = kFirstMethod; method < opcode->Length; method += sizeof(Method)) {
    if (ReadField<EFI_GUID>(opcode, method + offsetof(Method, MethodIdentifier)) != EFI_HII_STANDARD_FORM_GUID)
      continue;
    return AddForm(walk, opcode, ReadField<EFI_STRING_ID>(opcode, method), kPageStandardMap);
  }
  return AddForm(walk, opcode, ReadField<EFI_STRING_ID>(opcode, kFirstMethod), 0);
}

[[nodiscard]] EFI_STATUS OnFormset(FormsetWalk& walk, const IfrOpcode* opcode) {
  if (walk.formset) return EFI_SUCCESS;
  const EFI_GUID classGuid = ClassGuidOf(opcode);
  if (classGuid != EFI_HII_PLATFORM_SETUP_FORMSET_GUID && classGuid != EFI_HII_DRIVER_HEALTH_FORMSET_GUID) {
    return EFI_ABORTED;
  }
  walk.formset = opcode;
  walk.record.guid = ReadField<EFI_GUID>(opcode, offsetof(EFI_IFR_FORM_SET, Guid));
  return walk.context.varstores.DeclareSetupVariable(walk.record.guid);
}

[[nodiscard]] EFI_STATUS OnVarstore(FormsetWalk& walk, const IfrOpcode* opcode) {
  return walk.context.varstores.ParseVarstoreOpcode(opcode);
}

[[nodiscard]] EFI_STATUS OnGuid(FormsetWalk& walk, const IfrOpcode* opcode) {
  ReadClassOpcode(opcode, walk.record);
  return EFI_SUCCESS;
}

constexpr OpcodeTable<StatusFunction<EFI_STATUS (*)(FormsetWalk&, const IfrOpcode*)>> kFormsetHandlers = {
    {EFI_IFR_FORM_SET_OP, OnFormset},
    {EFI_IFR_FORM_OP, OnForm},
    {EFI_IFR_FORM_MAP_OP, OnFormMap},
    {EFI_IFR_VARSTORE_OP, OnVarstore},
    {EFI_IFR_VARSTORE_NAME_VALUE_OP, OnVarstore},
    {EFI_IFR_VARSTORE_EFI_OP, OnVarstore},
    {EFI_IFR_GUID_OP, OnGuid},
};

[[nodiscard]] EFI_STATUS WalkFormset(FormsetWalk& walk, const IfrOpcode* opcode) {
  OuterCondition condition;
  while (opcode) {
    walk.context.condition = condition.Get();
    if (const auto handler = kFormsetHandlers[opcode]) {
      if (const EFI_STATUS status = handler(walk, opcode); EFI_ERROR(status)) return status;
    }
    if (!IsForm(opcode)) condition.Pass(opcode);
    opcode = IsForm(opcode) ? SkipScope(opcode) : NextOpcode(opcode);
  }
  return EFI_SUCCESS;
}

bool InSendForm() { return !SendFormHandleList.empty(); }

bool IsDriverHealth(const FormsetWalk& walk) {
  return walk.record.guid == EFI_HII_DRIVER_HEALTH_FORMSET_GUID ||
         ClassGuidOf(walk.formset) == EFI_HII_DRIVER_HEALTH_FORMSET_GUID;
}

// Another driver's formset is entered through its first form: from the list of dynamic pages, or as a tab when the
// driver itself shows it. Forms that nothing refers to hang below that one, so the formset is listed once.
void PlaceTopPage(const FormsetWalk& walk) {
  PageRecord& top = *walk.pages.front();
  for (PageRecord* page : walk.pages) {
    if (page == &top || page->parentPageId != kRootPage) continue;
    page->parentPageId = top.pageId;
    page->flags |= kPageNotATab;
  }

  top.title = GetTitleStringId(walk.formset);
  const bool ordinary = !IsDriverHealth(walk) && walk.record.guid != EFI_HII_USER_CREDENTIAL_FORMSET_GUID;
  const bool requested = SendFormFormSetGuid ? *SendFormFormSetGuid == walk.record.guid : ordinary;
  if (!InSendForm() || !requested) top.flags |= kPageNotATab;
  if (!InSendForm() && ordinary) {
    top.flags |= kPageDynamic;
    SetPageParent(top, DynamicPageParentId);
  }
}

[[nodiscard]] EFI_STATUS LinkPages(const FormsetWalk& walk, bool hasPrecompiledPages) {
  if (walk.pages.empty()) return EFI_SUCCESS;
  if (const EFI_STATUS status = LinkFormPages(walk.pages); EFI_ERROR(status)) return status;
  if (!hasPrecompiledPages) PlaceTopPage(walk);
  return AddFormsetLink(*walk.pages.front());
}

}  // namespace

[[nodiscard]] EFI_STATUS ParseFormset(PackageListEntry& entry, bool reuseRemoved) {
  if (entry.package.Type() != EFI_HII_PACKAGE_FORMS) return EFI_UNSUPPORTED;
  entry.parsed = true;
  if (entry.package.IsMalformed()) return EFI_INVALID_PARAMETER;

  FormsetWalk walk{{entry.handle, reuseRemoved, VarstoreMap(entry.handle)}};
  const EFI_STATUS walked = WalkFormset(walk, entry.package.FirstOpcode());
  const EFI_STATUS linked = LinkPages(walk, entry.hasPrecompiledPages);
  entry.listed =
      !walk.pages.empty() && !entry.hasPrecompiledPages && (InSendForm() || (walk.pages.front()->flags & kPageDynamic));
  if (EFI_ERROR(walked)) return walked;
  if (EFI_ERROR(linked)) return linked;
  return IsDriverHealth(walk) && !InSendForm() ? EFI_ABORTED : EFI_SUCCESS;
}
