#include "forms/expression/question_index.h"

#include <compare>

#include "forms/records/form_tables.h"
#include "platform/global.h"
#include "platform/vector.h"

namespace {

// Rules have ids of their own, which the index keeps above those of the questions.
constexpr uint32_t kRuleIdBase = 0x10000;

// Sorted, the entries of one id in one package list lie together, in page order.
struct Entry {
  uintptr_t handle;
  uint32_t id;
  uint32_t page;
  uintptr_t check;  // the opcode of a check record, else 0
  uint32_t control;

  auto operator<=>(const Entry&) const = default;
};

constinit Global<Vector<Entry>> gEntries;

uintptr_t Address(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

bool AppendPage(Vector<Entry>& entries, const PageRecord& page, uint32_t pageIndex) {
  uint32_t index = 0;
  for (const ControlRecord* control : PageControls(page)) {
    const uint32_t id = control->questionId + (control->type == ControlType::Rule ? kRuleIdBase : 0);
    const uintptr_t check = control->IsCheck() ? Address(control->condition) : 0;
    if (!entries.Append({Address(page.handle), id, pageIndex, check, index++})) return false;
  }
  return true;
}

[[nodiscard]] EFI_STATUS BuildIndex() {
  Vector<Entry> entries;
  uint32_t pageIndex = 0;
  for (const PageRecord* page : Pages()) {
    if (page->IsPresent() && !AppendPage(entries, *page, pageIndex)) return EFI_OUT_OF_RESOURCES;
    ++pageIndex;
  }
  std::sort(entries.begin(), entries.end());
  gEntries->Swap(entries);
  return EFI_SUCCESS;
}

// The first entry of the key's package list and id that does not sort before the key.
const Entry* FirstFrom(const Entry& key) {
  const Entry* entry = std::lower_bound(gEntries->begin(), gEntries->end(), key);
  return entry != gEntries->end() && entry->handle == key.handle && entry->id == key.id ? entry : nullptr;
}

FoundControl Resolve(const Entry* entry) {
  const PageRecord* page = entry ? FindPage(entry->page) : nullptr;
  if (!page || entry->control >= PageControls(*page).size()) return {};
  return {.control = PageControls(*page)[entry->control], .page = page, .index = entry->control};
}

FoundControl FindOnPage(uint16_t pageIndex, uint32_t id, const IfrOpcode* check) {
  const PageRecord* page = FindPage(pageIndex);
  if (!page || !page->handle) return {EFI_NOT_FOUND};
  if (gEntries->empty() && EFI_ERROR(BuildIndex())) return {EFI_OUT_OF_RESOURCES};
  const Entry* entry = FirstFrom({Address(page->handle), id, pageIndex, Address(check), 0});
  return Resolve(entry && entry->page == pageIndex && entry->check == Address(check) ? entry : nullptr);
}

}  // namespace

FoundControl FindQuestion(uint16_t pageIndex, EFI_QUESTION_ID id, const IfrOpcode* check) {
  const FoundControl found = FindOnPage(pageIndex, id, check);
  if (found.control || EFI_ERROR(found.status)) return found;
  return Resolve(FirstFrom({Address(FindPage(pageIndex)->handle), id, 0, 0, 0}));
}

FoundControl FindRule(uint16_t pageIndex, uint8_t ruleId) {
  return FindOnPage(pageIndex, kRuleIdBase + ruleId, nullptr);
}

void ForgetQuestionIndex() { gEntries->Clear(); }
