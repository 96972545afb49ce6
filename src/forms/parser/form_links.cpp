#include "forms/parser/form_links.h"

#include "forms/ifr/reference.h"
#include "forms/records/form_tables.h"
#include "platform/vector.h"

namespace {

// Pages are named here by their position in the formset.
constexpr uint32_t kFirstForm = 0;
constexpr uint32_t kNoForm = UINT32_MAX;

class FormLinkTable {
 public:
  explicit FormLinkTable(std::span<PageRecord* const> pages) : pages_(pages) {}

  bool Build() {
    if (!links_.Resize(pages_.size()) || !byFormId_.Resize(pages_.size())) return false;
    for (uint32_t form = 0; form < pages_.size(); ++form) byFormId_[form] = {pages_[form]->formId, form};
    std::sort(byFormId_.begin(), byFormId_.end());
    return true;
  }

  void FollowReferences(uint32_t form) {
    const PageRecord& page = *pages_[form];
    for (ControlRecord* control : PageControls(page)) {
      if (control->type != ControlType::Reference) continue;
      const Reference reference = ReadReference(control->opcode);
      const uint32_t target = Find(reference.formId);
      if (target == kNoForm) continue;
      control->targetPageId = pages_[target]->pageId;
      if (target == kFirstForm || target == form) continue;
      if (!reference.LeavesFormset(FormsetOf(page).guid)) links_[target].parent = form;
    }
  }

  // Each page is passed once: a chain ends where it meets an earlier one.
  void CutCircleFrom(uint32_t start) {
    uint32_t form = start;
    for (; form != kNoForm && links_[form].chain == kNoForm; form = links_[form].parent) links_[form].chain = start;
    if (form != kNoForm && links_[form].chain == start) links_[form].parent = kFirstForm;
  }

  uint16_t ParentPageId(uint32_t form) const {
    return links_[form].parent == kNoForm ? kRootPage : pages_[links_[form].parent]->pageId;
  }

 private:
  using FormIdEntry = std::pair<EFI_FORM_ID, uint32_t>;

  struct Link {
    uint32_t parent = kNoForm;
    uint32_t chain = kNoForm;  // the page from which the search for circles came here
  };

  uint32_t Find(EFI_FORM_ID formId) const {
    const auto found = std::lower_bound(byFormId_.begin(), byFormId_.end(), FormIdEntry{formId, 0});
    return formId != 0 && found != byFormId_.end() && found->first == formId ? found->second : kNoForm;
  }

  std::span<PageRecord* const> pages_;
  Vector<Link> links_;
  Vector<FormIdEntry> byFormId_;
};

void TargetOwnPage(const PageRecord& page) {
  for (ControlRecord* control : PageControls(page)) {
    if (control->type == ControlType::Reference) control->targetPageId = page.pageId;
  }
}

}  // namespace

[[nodiscard]] EFI_STATUS LinkFormPages(std::span<PageRecord* const> pages) {
  for (const PageRecord* page : pages) TargetOwnPage(*page);
  FormLinkTable table(pages);
  if (!table.Build()) return EFI_OUT_OF_RESOURCES;
  for (uint32_t form = 0; form < pages.size(); ++form) table.FollowReferences(form);
  for (uint32_t form = 0; form < pages.size(); ++form) table.CutCircleFrom(form);
  for (uint32_t form = 0; form < pages.size(); ++form) pages[form]->parentPageId = table.ParentPageId(form);
  return EFI_SUCCESS;
}
