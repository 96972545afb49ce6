// The way to a page, as its back row shows it.
#include "forms/records/form_tables.h"
#include "forms/strings/hii_strings.h"
#include "lib/text.h"
#include "screens/core/item_values.h"
#include "screens/core/screen_state.h"
#include "screens/engine_pages/navigation.h"
#include "screens/engine_pages/page_lookup.h"

namespace {

constexpr uint16_t kTopPageId = 1;

PoolPtr<CHAR16> TitleOf(const PageRecord& page) {
  PoolPtr<CHAR16> title = page.IsPresent() ? GetHiiString(page.handle, page.title) : nullptr;
  return title ? std::move(title) : DuplicateString(u"");
}

// The tab, and behind it the last `steps` pages of the way.
PoolPtr<CHAR16> PathOf(const PageRecord& page, uint32_t steps) {
  const PageRecord* parent = page.parentPageId > kTopPageId ? FindPage(page.parentPageId) : nullptr;
  if (!parent || steps == 0) {
    const PageRecord* results = gSearchTrail.active ? FindPageByKey(kFavouritesPageKey) : nullptr;
    return TitleOf(results ? *results : page);
  }
  const PoolPtr<CHAR16> above = PathOf(*parent, steps - 1);
  const PoolPtr<CHAR16> title = TitleOf(page);
  return above && title ? FormatUnicodeAlloc(u"%s\\%s", above.get(), title.get()) : nullptr;
}

}  // namespace

// After a search the path is the way that the user went: from the results, through the pages opened since.
PoolPtr<CHAR16> GetFormPathTitle(uint32_t pageIndex) {
  const PageRecord* page = pageIndex == kRootPage ? nullptr : FindPage(pageIndex);
  return page ? PathOf(*page, gSearchTrail.active ? gSearchTrail.depth : UINT32_MAX) : nullptr;
}
