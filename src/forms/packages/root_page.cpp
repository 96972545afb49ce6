#include "forms/packages/root_page.h"

#include "forms/ifr/opcode_fields.h"
#include "forms/packages/package_lists.h"
#include "forms/packages/precompiled_pages.h"
#include "forms/records/form_tables.h"
#include "forms/records/stored_controls.h"
#include "forms/records/table_store.h"
#include "platform/global.h"

namespace {

constexpr EFI_FORM_ID kTabForms[] = {10003, 10004, 10009, 10010, 10013, 10015, 10017, 10018};
// The link with this number begins a second group.
constexpr size_t kLinkAfterGap = 7;

// The setup data addresses the root page's opcodes as if they lay in a package: a FORM_SET, then a REF for each
// precompiled top page.
constexpr size_t kRefSize = offsetof(EFI_IFR_REF4, QuestionId);
constexpr size_t kFirstRefOffset = sizeof(EFI_HII_PACKAGE_HEADER) + sizeof(EFI_IFR_FORM_SET);

struct RootPage {
  ControlRecord* spacer = nullptr;
  size_t linkCount = 0;
  Vector<PoolPtr<uint8_t[]>> opcodes;
};

constinit Global<RootPage> gRoot;

PageRecord& Root() { return *FindPage(kRootPage); }

const IfrOpcode* MakeRef(EFI_STRING_ID prompt, EFI_STRING_ID help) {
  EFI_IFR_REF4 ref{};
  ref.Header = {EFI_IFR_REF_OP, kRefSize, 0};
  ref.Question.Header = {prompt, help};
  auto bytes = PoolArray<uint8_t>(kRefSize + sizeof(IfrOpcode));
  if (!bytes) return nullptr;
  std::copy_n(BytesOf(ref).begin(), kRefSize, bytes.get());
  const auto* opcode = reinterpret_cast<const IfrOpcode*>(bytes.get());
  return gRoot->opcodes.Append(std::move(bytes)) ? opcode : nullptr;
}

// The providers of the precompiled top pages that have one, in page order. Counts all top pages as links.
bool FindTopPageProviders(Vector<const PackageListEntry*>& providers) {
  for (const PageRecord* page : PrecompiledTables().Pages().subspan(1)) {
    if (page->parentPageId != kRootPage) continue;
    ++gRoot->linkCount;
    const PackageListEntry* provider = FindProvider(*page);
    if (provider && !providers.Append(provider)) return false;
  }
  return true;
}

ControlRecord* AddStoredControl(const StoredControl& stored, std::span<const PackageListEntry* const> providers) {
  ControlRecord* control = CopyStoredControl(stored, Root().handle);
  if (!control || providers.empty()) return control;
  control->flags &= ~kControlVisible;
  if (control->type == ControlType::None) control->handle = providers.back()->handle;

  const uint64_t distance = stored.opcodeOffset - kFirstRefOffset;
  if (distance % kRefSize != 0 || distance / kRefSize >= providers.size()) return control;
  const PackageListEntry& provider = *providers[distance / kRefSize];
  const auto formset = ReadOpcode<EFI_IFR_FORM_SET>(provider.package.FirstOpcode());
  control->handle = provider.handle;
  control->opcode = MakeRef(formset.FormSetTitle, formset.Help);
  return control->opcode ? control : nullptr;
}

[[nodiscard]] EFI_STATUS AddLink(const PageRecord& target, const IfrOpcode* opcode) {
  TableStore& tables = RuntimeTables();
  const int spacers = gRoot->linkCount++ == kLinkAfterGap ? 2 : 1;
  for (int i = 0; i < spacers; ++i) {
    if (!tables.AppendControl(Root(), gRoot->spacer)) return EFI_OUT_OF_RESOURCES;
  }
  ControlRecord link{};
  link.handle = target.handle;
  link.type = ControlType::Reference;
  link.targetPageId = target.pageId;
  link.flags = kControlVisible;
  link.opcode = opcode;
  return tables.AppendControl(Root(), tables.AddControlRecord(link)) ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

}  // namespace

[[nodiscard]] EFI_STATUS BuildRootPage() {
  TableStore& tables = RuntimeTables();
  const PageRecord& stored = *PrecompiledTables().Pages()[kRootPage];
  PageRecord* root = tables.AddPageRecord(stored);
  Vector<const PackageListEntry*> providers;
  if (!root || !FindTopPageProviders(providers)) return EFI_OUT_OF_RESOURCES;
  root->handle = PackageLists().empty() ? nullptr : PackageLists().front().handle;
  root->controlCount = 0;

  for (uint32_t i = 0; i < stored.controlCount; ++i) {
    ControlRecord* control = AddStoredControl(GetStoredControl(kRootPage, i), providers);
    if (!tables.AppendControl(*root, control)) return EFI_OUT_OF_RESOURCES;
  }
  gRoot->spacer = stored.controlCount ? PageControls(*root).front() : AddStoredControl(GetFirstStoredControl(), {});
  return gRoot->spacer ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

[[nodiscard]] EFI_STATUS AddTabLink(const PageRecord& page) {
  const bool isTab = std::find(std::begin(kTabForms), std::end(kTabForms), page.formId) != std::end(kTabForms);
  if (!isTab || FormsetOf(page).guid != kBoardFormsetGuid) return EFI_SUCCESS;
  const IfrOpcode* ref = MakeRef(page.title, 0);
  return ref ? AddLink(page, ref) : EFI_OUT_OF_RESOURCES;
}

[[nodiscard]] EFI_STATUS AddFormsetLink(const PageRecord& firstPage) {
  for (ControlRecord* link : PageControls(Root())) {
    if (link->type != ControlType::Reference || link->opcode || link->handle != firstPage.handle) continue;
    link->targetPageId = firstPage.pageId;
    return EFI_SUCCESS;
  }
  return AddLink(firstPage, nullptr);
}

void FreeRootPage() { *gRoot = {}; }
