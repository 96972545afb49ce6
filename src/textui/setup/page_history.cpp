// The way that the user came, so that leaving a page returns along it.
#include <optional>

#include "forms/records/form_tables.h"
#include "lib/status_codes.h"
#include "platform/global.h"
#include "textui/setup/setup_objects.h"

namespace {

constexpr size_t kHistoryGrowth = 20;

struct PageKey {
  EFI_HII_HANDLE handle;
  EFI_FORM_ID formId;
  bool operator==(const PageKey&) const = default;
};

struct PageVisit {
  PageKey page;
  PageKey origin;
};

struct PageHistory {
  Vector<PageVisit> visits;
  uint32_t startPage = 0;
};
constinit Global<PageHistory> gHistory;

std::optional<PageKey> KeyOf(uint32_t pageIndex) {
  const PageRecord* page = FindPage(pageIndex);
  if (!page) return std::nullopt;
  return PageKey{page->handle, page->formId};
}

}  // namespace

void RecordPageVisit(uint32_t fromPage, uint32_t toPage) {
  const auto from = KeyOf(fromPage), to = KeyOf(toPage);
  if (!from || !to || fromPage == toPage) return;
  Vector<PageVisit>& visits = gHistory->visits;
  if (visits.empty()) {
    if (!visits.Reserve(Pages().size() + kHistoryGrowth)) return;
    gHistory->startPage = fromPage;
  }
  for (size_t index = 0; index < visits.size(); ++index) {
    if (visits[index].page == *to) {
      visits.Truncate(index + 1);
      return;
    }
  }
  LogIfOutOfMemory(visits.Append({*to, *from}), u"Remembering the page that Esc returns to");
}

uint32_t FindHistoryPredecessor(uint32_t page) {
  const auto key = KeyOf(page);
  if (!key) return kNoPage;
  for (const PageVisit& visit : gHistory->visits) {
    if (visit.page != *key) continue;
    const auto pages = Pages();
    for (size_t step = 0; step < pages.size(); ++step) {
      const size_t index = (gHistory->startPage + step) % pages.size();
      if (pages[index] && KeyOf(index) == visit.origin) return index;
    }
  }
  return kNoPage;
}

void ForgetPageHistory() { *gHistory = {}; }
